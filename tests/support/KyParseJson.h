#pragma once
// JSON text of a test as a document; a text that does not parse fails the
// calling test and gives the null document.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <gtest/gtest.h>

inline KyJsonContainer parse(const char* text) {
    KyJsonContainer c;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(c, text)) << reader.getErrorText();
    return c;
}
