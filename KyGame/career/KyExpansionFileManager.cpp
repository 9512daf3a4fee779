/*
 * Carries the platform's result to one waiting listener, either directly or through a failure box.
 * start() registers the listener and finish() consumes it, while m_messageBoxId remembers an open
 * box so that it is neither doubled nor left behind on destruction.
 */
#include "KyExpansionFileManager.h"

#include "KyAssetFactory.h"
#include "KyPopupManager.h"

KyExpansionFileManager::~KyExpansionFileManager() {
    // A box still up must not call back into a manager that is gone.
    if (KyPopupManager* popups = KyPopupManager::instance(); popups && m_messageBoxId != 0)
        popups->closePopup(m_messageBoxId);
    clearInstance();
}

bool KyExpansionFileManager::openExpansionPackage() {
    KyAssetFactory* assets = KyAssetFactory::instance();
    return assets && assets->openExpansionPackage();
}

void KyExpansionFileManager::start(KyListener* listener) {
    m_listener = listener;
    // The listener is stored first because the platform may finish inside this call; the progress
    // report then finds no listener and stays silent.
    startPlatform();
    reportProgress(0.0f);
}

void KyExpansionFileManager::finish(const std::string& result) {
    std::string text = result;
    if (text.empty() && !openExpansionPackage()) text = "ExpansionFail_Corrupt";
    KyListener* listener = m_listener;
    // Cleared before any callback runs, so a listener that calls start() again from its answer
    // keeps its new registration.
    m_listener = nullptr;
    if (text.empty()) {
        if (listener) listener->onReady();
        return;
    }
    m_failureText = text;
    KyPopupManager* popups = KyPopupManager::instance();
    if (popups && m_messageBoxId == 0) {
        KyPopupManager::KyPopupParams params;
        params.typeName = "SimpleA";
        params.macros = {{"MB_HEADING", "ExpansionFail_Header"}, {"MB_BODY", text}, {"MB_BUTTON_A", "Common_OK"}};
        m_messageBoxId = popups->showMessageBox(params, [this, listener](const std::string&) {
            m_messageBoxId = 0;
            if (listener) listener->onFailed();
        });
        if (m_messageBoxId != 0) return;
    }
    // Without a box to show, the failure counts as read.
    if (listener) listener->onFailed();
}
