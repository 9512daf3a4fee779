/*
 * Rows must stay in the order of the Button enum, whose values index them; only the four
 * directions repeat.
 */
#include "KyUIButtonTable.h"

const KyUIButtonTable::Entry KyUIButtonTable::kEntries[KyUIButtonTable::kCount] = {
    {true, "Up"},         {true, "Down"},       {true, "Left"}, {true, "Right"}, {false, "Select"},
    {false, "Back"},      {false, "UIAction1"}, {false, "UIAction2"}, {false, "Pause"},
};
