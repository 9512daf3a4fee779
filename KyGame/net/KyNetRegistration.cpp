/*
 * Adds the six online widget types, from match creation to the rematch action, to the type
 * registry the caller passes in; a new widget type of this group needs its own line here.
 */
#include "KyNetRegistration.h"

#include "KyNetGameCreateMatchEntity.h"
#include "KyNetGameInvitationEntity.h"
#include "KyNetGameLeaveMatchEntity.h"
#include "KyNetGameMatchListEntity.h"
#include "KyNetGameRematchUIAction.h"
#include "KyNetGameVoteEntity.h"
#include "KyTypeRegistry.h"

void registerNetTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyNetGameCreateMatchEntity>();
    registry.addEntityType<KyNetGameLeaveMatchEntity>();
    registry.addEntityType<KyNetGameInvitationEntity>();
    registry.addEntityType<KyNetGameVoteEntity>();
    registry.addEntityType<KyNetGameMatchListEntity>();
    registry.addEntityType<KyNetGameRematchUIAction>();
}
