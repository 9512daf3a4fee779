/*
 * Maps hashed class names to creation functions for patterns and their processes. A process is
 * registered either for one pattern or for any pattern, and creation looks in the shared table
 * before the pattern's own. A pattern has to be registered before its own processes, and each
 * successful lookup is counted by type before the object is made.
 */
#include "KyPfxRegistry.h"

#include "KyHash.h"
#include "KyTypeCounts.h"

#include <cstring>

void KyPfxRegistry::registerPattern(const char* className, const char* displayName, CreatePatternFn create) {
    if (!className) return;
    PatternEntry& entry = m_patterns[hashFnv32(className)];
    entry.className = className;
    entry.displayName = displayName;
    entry.create = create;
    // Registering a class again replaces its entry and drops the processes registered for it,
    // which must then be added again.
    entry.processes.clear();
}

void KyPfxRegistry::registerProcess(const char* patternClassName, const char* processClassName,
                                    const char* displayName, CreateProcessFn create) {
    if (!processClassName) return;
    // A null or empty pattern name selects the table shared by all patterns.
    std::map<uint32_t, ProcessEntry>* processes = &m_anyPatternProcesses;
    if (patternClassName && *patternClassName) {
        auto it = m_patterns.find(hashFnv32(patternClassName));
        // For an unknown pattern the process is dropped without any report, hence the required
        // order of registration.
        if (it == m_patterns.end()) return;
        processes = &it->second.processes;
    }
    (*processes)[hashFnv32(processClassName)] = {processClassName, displayName, create};
}

KyPfxPattern* KyPfxRegistry::createPattern(uint32_t classHash) const {
    auto it = m_patterns.find(classHash);
    if (it == m_patterns.end() || !it->second.create) return nullptr;
    KyTypeCounts::count("pfx-pattern", it->second.className);
    return it->second.create();
}

KyPfxProcess* KyPfxRegistry::createProcess(uint32_t patternClassHash, uint32_t processClassHash) const {
    auto any = m_anyPatternProcesses.find(processClassHash);
    if (any != m_anyPatternProcesses.end()) {
        // A shared entry without a creation function ends the search: the pattern's own table is
        // not tried, even if it lists the same process.
        if (!any->second.create) return nullptr;
        KyTypeCounts::count(processKind(any->second.className), any->second.className);
        return any->second.create();
    }
    auto pattern = m_patterns.find(patternClassHash);
    if (pattern == m_patterns.end()) return nullptr;
    auto it = pattern->second.processes.find(processClassHash);
    if (it == pattern->second.processes.end() || !it->second.create) return nullptr;
    KyTypeCounts::count(processKind(it->second.className), it->second.className);
    return it->second.create();
}

const char* KyPfxRegistry::processKind(const char* processClassName) {
    // Compares just the first nine characters, the length of the prefix, so any class name
    // starting with it counts as an emitter.
    return processClassName && std::strncmp(processClassName, "KyPfxEmit", 9) == 0 ? "pfx-emitter" : "pfx-process";
}

KyPfxProcess* KyPfxRegistry::createProcessByName(const char* patternClassName, const char* processClassName) const {
    // Null names become empty strings, so the hash function is not handed a null pointer.
    return createProcess(hashFnv32(patternClassName ? patternClassName : ""),
                         hashFnv32(processClassName ? processClassName : ""));
}
