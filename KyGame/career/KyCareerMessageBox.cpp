#include "KyCareerMessageBox.h"

#include "KyPopupManager.h"

int32_t KyCareerMessageBox::show(const Shower& standIn, const char* type, const Params& params,
                                 CloseCallback onClose) {
    if (standIn) return standIn(type, params, std::move(onClose));
    KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return 0;
    KyPopupManager::KyPopupParams box;
    box.typeName = type;
    box.macros = params;
    return popups->showMessageBox(box, std::move(onClose));
}
