#include "menus/shop/shop_ui.h"

#include "engine/scene/reflection.h"

REFLECT(ShopUI, METHOD(InitializeShopIAPItems));
