/*
 * Publishes the latest constructed file service as the shared instance and normalises its root.
 */
#include "KyFile.h"

#include "KyFileUtil.h"

KyFile::KyFile() { s_file = this; }

KyFile::~KyFile() {
    if (s_file == this) s_file = nullptr;
}

bool KyFile::init(const std::string& rootPath) {
    m_rootPath = KyFileUtil::fixPath(rootPath);
    return true;
}
