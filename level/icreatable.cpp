#include "level/icreatable.h"

// Out of line so that the interface's type information lives in one object file.
ICreatable::~ICreatable() = default;
