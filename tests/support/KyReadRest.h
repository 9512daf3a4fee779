#pragma once
// Reads what is left of a stream in one go. The test sources build without
// optimisation under the sanitizers, where copying a file through stream
// iterators, a call or more per byte, took seconds for each screen image.
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

inline std::string kyReadRest(std::istream& in) {
    std::ostringstream out;
    // An unopened file gives an empty text (the output stream is left failed).
    if (in.rdbuf()) out << in.rdbuf();
    return out.str();
}

inline std::vector<uint8_t> kyReadRestBytes(std::istream& in) {
    const std::string text = kyReadRest(in);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The rest of the stream into a string or a byte vector.
template <typename Buffer> void kyReadRestInto(std::istream& in, Buffer& out) {
    const std::string text = kyReadRest(in);
    out.assign(text.begin(), text.end());
}
