#pragma once

#include <string>
#include <vector>

// Loads every catalogue under the resource root and checks what the game relies on: level indexes unique
// and below 1000000, order numbers 0, 1, 2, ..., a digit in every bonus code, ids matching positions,
// reward ids naming real items and bikes, and the sizes of the fixed tables. One text per problem found.
std::vector<std::string> CheckCatalogues();
