/*
 * Defines the type record that places the 2D layout component under KyComponent.
 */
#include "Ky2dLayoutComponent.h"

const KyTypeRecord Ky2dLayoutComponent::kTypeRecord{"Ky2dLayoutComponent", &KyComponent::kTypeRecord};
