#include "online/firebase_common.h"

void FirebaseCommon::Initialize() {
    if (initialized_) return;
    initialized_ = true;
}
