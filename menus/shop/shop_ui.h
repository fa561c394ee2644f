#pragma once

#include "engine/scene/behaviour.h"

// The shop screen as the main menu drives it. Its offers and purchases are not built yet: no store
// products are listed.
class ShopUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    void InitializeShopIAPItems() {}
};
