/*
 * Announces the UI entity classes to a type registry supplied by the caller. One function makes
 * one templated call per class, covering screens, input, pictures, texts, shapes, effects,
 * cinematics, dialogs and message boxes. It keeps no state of its own and hands back no result.
 */
#include "KyUIRegistration.h"

#include "KyCloseDialogEntity.h"
#include "KyCloseMessageBoxEntity.h"
#include "KyDialogEntity.h"
#include "KyMessageBoxEntity.h"
#include "KyTransitionEntity.h"
#include "KyTypeRegistry.h"
#include "KyUIBoxOutlineEntity.h"
#include "KyUIBoxOutlineRectEntity.h"
#include "KyUICinematicEntity.h"
#include "KyUICinematicTransitionEntity.h"
#include "KyUIDebugTextEntity.h"
#include "KyUIGamePadInputEntity.h"
#include "KyUIImageEntity.h"
#include "KyUILineEntity.h"
#include "KyUINewsImageEntity.h"
#include "KyUINewsTextEntity.h"
#include "KyUIPfxEntity.h"
#include "KyUIPageLayoutEntity.h"
#include "KyUIScreenEntity.h"
#include "KyUIScrollingTextEntity.h"
#include "KyUITextEntity.h"
#include "KyUITouchButtonEntity.h"
#include "KyUITouchSwipeEntity.h"

// The class is passed as a template argument, not as a name in a string, so a new UI entity needs
// both its header included above and a line here. Page elements such as pictures, texts and gaps
// do not belong in this list: they derive from KyUIPageLayoutElement and are parts of a page, not
// entities.
void registerUITypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyUIScreenEntity>();
    registry.addEntityType<KyUIGamePadInputEntity>();
    registry.addEntityType<KyUITouchButtonEntity>();
    registry.addEntityType<KyUITouchSwipeEntity>();
    registry.addEntityType<KyTransitionEntity>();
    registry.addEntityType<KyUIImageEntity>();
    registry.addEntityType<KyUITextEntity>();
    registry.addEntityType<KyUIScrollingTextEntity>();
    registry.addEntityType<KyUIPageLayoutEntity>();
    registry.addEntityType<KyUIDebugTextEntity>();
    registry.addEntityType<KyUINewsImageEntity>();
    registry.addEntityType<KyUINewsTextEntity>();
    registry.addEntityType<KyUILineEntity>();
    registry.addEntityType<KyUIBoxOutlineEntity>();
    registry.addEntityType<KyUIBoxOutlineRectEntity>();
    registry.addEntityType<KyUIPfxEntity>();
    registry.addEntityType<KyUICinematicEntity>();
    registry.addEntityType<KyUICinematicTransitionEntity>();
    registry.addEntityType<KyDialogEntity>();
    registry.addEntityType<KyMessageBoxEntity>();
    registry.addEntityType<KyCloseDialogEntity>();
    registry.addEntityType<KyCloseMessageBoxEntity>();
}
