#include "KyPfxRegistry.h"

#include "KyHash.h"

void KyPfxRegistry::registerPattern(const char* className, const char* displayName, CreatePatternFn create) {
    if (!className) return;
    PatternEntry& entry = m_patterns[hashFnv32(className)];
    entry.className = className;
    entry.displayName = displayName;
    entry.create = create;
    entry.processes.clear();
}

void KyPfxRegistry::registerProcess(const char* patternClassName, const char* processClassName,
                                    const char* displayName, CreateProcessFn create) {
    if (!processClassName) return;
    std::map<uint32_t, ProcessEntry>* processes = &m_anyPatternProcesses;
    if (patternClassName && *patternClassName) {
        auto it = m_patterns.find(hashFnv32(patternClassName));
        if (it == m_patterns.end()) return;
        processes = &it->second.processes;
    }
    (*processes)[hashFnv32(processClassName)] = {processClassName, displayName, create};
}

KyPfxPattern* KyPfxRegistry::createPattern(uint32_t classHash) const {
    auto it = m_patterns.find(classHash);
    return it != m_patterns.end() && it->second.create ? it->second.create() : nullptr;
}

KyPfxProcess* KyPfxRegistry::createProcess(uint32_t patternClassHash, uint32_t processClassHash) const {
    auto any = m_anyPatternProcesses.find(processClassHash);
    if (any != m_anyPatternProcesses.end()) return any->second.create ? any->second.create() : nullptr;
    auto pattern = m_patterns.find(patternClassHash);
    if (pattern == m_patterns.end()) return nullptr;
    auto it = pattern->second.processes.find(processClassHash);
    return it != pattern->second.processes.end() && it->second.create ? it->second.create() : nullptr;
}

KyPfxProcess* KyPfxRegistry::createProcessByName(const char* patternClassName, const char* processClassName) const {
    return createProcess(hashFnv32(patternClassName ? patternClassName : ""),
                         hashFnv32(processClassName ? processClassName : ""));
}
