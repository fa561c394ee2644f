#include "menus/dialogs/rate_me_dialog_ui.h"

#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

bool RateMeDialogUI::TryToOpenRateMeDialog() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
    return false;
}

REFLECT(RateMeDialogUI);
