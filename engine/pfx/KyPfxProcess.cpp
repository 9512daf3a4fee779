/*
 * Defines the type record that names KyPfxNode's record as base.
 */
#include "KyPfxProcess.h"

const KyTypeRecord KyPfxProcess::kTypeRecord{"KyPfxProcess", &KyPfxNode::kTypeRecord};
