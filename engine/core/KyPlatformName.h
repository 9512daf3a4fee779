#pragma once
// The name of the platform this build runs on, as asset rules, package
// settings ("Platforms"/<name>), bakes and the binary byte order name it.
// The game and the content tools read it from here only.
inline constexpr const char kKyPlatformName[] = "Steam";
