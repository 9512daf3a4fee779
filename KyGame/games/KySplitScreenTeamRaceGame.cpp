#include "KySplitScreenTeamRaceGame.h"
