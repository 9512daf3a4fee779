#pragma once
// The pattern and process classes that particle data may name by "Type".
// Patterns are keyed by the FNV-1a-32 hash of their class name; each pattern
// entry has its own process map, and processes registered for any pattern
// sit in a map of their own, consulted first. Class and display names are
// static text; they are not copied. Main thread.
#include <cstdint>
#include <map>

class KyPfxPattern;
class KyPfxProcess;

class KyPfxRegistry {
public:
    // Each returns a new definition holding one reference, or null.
    using CreatePatternFn = KyPfxPattern* (*)();
    using CreateProcessFn = KyPfxProcess* (*)();

    struct ProcessEntry {
        const char* className = nullptr;
        const char* displayName = nullptr;
        CreateProcessFn create = nullptr;
    };
    struct PatternEntry {
        const char* className = nullptr;
        const char* displayName = nullptr;
        CreatePatternFn create = nullptr;
        std::map<uint32_t, ProcessEntry> processes;
    };

    // A class registered again takes the new names and function, and loses
    // the processes registered for it before.
    void registerPattern(const char* className, const char* displayName, CreatePatternFn create);
    // An empty (or null) pattern class name means any pattern. Ignored when
    // the pattern class is not registered, so patterns come first.
    void registerProcess(const char* patternClassName, const char* processClassName, const char* displayName,
                         CreateProcessFn create);

    // Null when no entry has the hash.
    KyPfxPattern* createPattern(uint32_t classHash) const;
    // The any-pattern entry wins over the pattern's own; null when neither
    // holds the process.
    KyPfxProcess* createProcess(uint32_t patternClassHash, uint32_t processClassHash) const;
    KyPfxProcess* createProcessByName(const char* patternClassName, const char* processClassName) const;

    const std::map<uint32_t, PatternEntry>& getPatterns() const { return m_patterns; }
    // The type census's kind of a process class: "pfx-emitter" for the
    // emitting ones (classes "KyPfxEmit..."), else "pfx-process". A class
    // registered for several patterns is one type of the census.
    static const char* processKind(const char* processClassName);
    const std::map<uint32_t, ProcessEntry>& getAnyPatternProcesses() const { return m_anyPatternProcesses; }

private:
    std::map<uint32_t, PatternEntry> m_patterns;
    std::map<uint32_t, ProcessEntry> m_anyPatternProcesses;
};
