"""The menu's garage screens for make_menu_scene.py: the bike screen with its tiles, info box and test drive,
the orbit camera, the rider screen with its item grid and info box, the shop, the chest screen and the
confirmation dialog."""
import make_menu_scene as m

rect, stretch, node, image, text, label, button, ref, icon = (
    m.rect, m.stretch, m.node, m.image, m.text, m.label, m.button, m.ref, m.icon)
WHITE, PANEL, ACCENT, GOLD, GREY, CLEAR = m.WHITE, m.PANEL, m.ACCENT, m.GOLD, m.GREY, m.CLEAR
DIM = [0.3, 0.33, 0.4, 1]
GREEN = [0.2, 0.65, 0.3, 1]


def stat_bar(name, caption, y):
    """A read-only slider with its caption."""
    return node(name + "Row", rect((0.5, 1), (0, y), (340, 34)), [], [
        label(name + "Caption", caption, 18, rect((0, 0.5), (60, 0), (120, 30)), WHITE, m.MIDDLE_LEFT),
        node(name, rect((1, 0.5), (-100, 0), (190, 14)), [
            image([0.15, 0.17, 0.24, 1]),
            {"type": "Slider", "interactable": False, "transition": 0, "fillRect": ref(name + "Fill", "RectTransform"),
             "minValue": 0, "maxValue": 1, "value": 0}], [
            node(name + "Fill", stretch(), [image(GOLD)])])])


def bike_info_box():
    return node("BikeInfoBox", rect((1, 0.5), (-230, 60), (360, 300)), [image(PANEL), {
        "type": "BikeInfoBox", "NameText": ref("BikeInfoName", "Text"), "PriceText": ref("BikePrice", "Text"),
        "RequiresLevelText": ref("BikeRequiresText", "Text"), "BuyItemButton": ref("BikeBuyButton"),
        "GemImage": ref("BikePriceGem"), "PriceBox": ref("BikePriceBox"), "BuyText": ref("BikeBuyButtonLabel", "Text"),
        "BikeCustomizationUI": ref("BikeScreen", "BikeCustomizationUI"),
        "AccelerationSlider": ref("BikeAcceleration", "Slider"), "SpeedSlider": ref("BikeSpeed", "Slider"),
        "SpinSlider": ref("BikeSpin", "Slider"), "MaxAcceleration": 30, "MaxSpeed": 140, "MaxTorque": 30}], [
        label("BikeInfoName", "Motocross", 34, rect((0.5, 1), (0, -36), (340, 50)), WHITE, bold=True),
        stat_bar("BikeAcceleration", "ACCEL", -84),
        stat_bar("BikeSpeed", "SPEED", -122),
        stat_bar("BikeSpin", "SPIN", -160),
        node("BikePriceBox", rect((0.5, 0), (-80, 56), (150, 50)), [], [
            icon("BikePriceGem", "gem", rect((0, 0.5), (24, 0), (40, 40))),
            label("BikePrice", "0", 30, rect((0, 0.5), (96, 0), (100, 44)), WHITE, m.MIDDLE_LEFT, bold=True)]),
        button("BikeBuyButton", rect((0.5, 0), (90, 56), (150, 60)), "Buy", ["BikeInfoBox/BikeInfoBox.OnBuyPressed"],
               color=GREEN),
        node("BikeRequiresPlate", rect((0.5, 0), (0, 56), (330, 56)), [image([0.08, 0.1, 0.16, 0.9])], [
            label("BikeRequiresText", "", 22, stretch(), GOLD, wrap=True)], active=False)])


def bike_tile_template():
    return node("BikeTileTemplate", rect(size=(120, 110)), [
        image([0.12, 0.15, 0.22, 0.95], raycast=True),
        {"type": "Button", "onClick": ["BikeTileTemplate/BikeSelectButton.OnBikeSelectButtonPressed"]},
        {"type": "BikeSelectButton", "HighlightImage": ref("BikeTileHighlight"), "BikeImage": ref("BikeTileImage", "Image"),
         "BikeNameText": ref("BikeTileName", "Text"), "OwnedImage": ref("BikeTileOwned"), "AdImage": ref("BikeTileAd"),
         "BikeLocked": ref("BikeTileLock")}], [
        node("BikeTileHighlight", stretch((-4, -4, -4, -4)), [image([1, 0.8, 0.2, 0.55])], active=False),
        node("BikeTileImage", rect(pos=(0, 12), size=(100, 66)), [image([0.3, 0.32, 0.38, 1])]),
        label("BikeTileName", "", 15, rect((0.5, 0), (0, 12), (116, 22)), WHITE),
        node("BikeTileOwned", rect((1, 1), (-12, -12), (18, 18)), [image(GREEN)], active=False),
        node("BikeTileAd", rect((0, 1), (16, -12), (26, 18)), [image([0.9, 0.3, 0.6, 1])], [
            label("BikeTileAdText", "AD", 12, bold=True)], active=False),
        icon("BikeTileLock", "lock", rect((1, 0), (-14, 30), (22, 22)))], active=False)


def bike_screen():
    return node("BikeScreen", stretch(), [{
        "type": "BikeCustomizationUI", "BikeInfoBox": ref("BikeInfoBox", "BikeInfoBox"),
        "BikeSpot": ref("MenuBikeSpot", "Transform"), "BikeSelectButtonParent": ref("BikeTileRow", "Transform"),
        "ContinueButton": ref("BikeContinueButton"), "TestDriveButton": ref("TestDriveButton", "TestDriveButton"),
        "BikeSelectButtonTemplate": ref("BikeTileTemplate", "BikeSelectButton"),
        "HideWhileShowingModels": [ref("MenuBike")]}, orbit_camera_handler()], [
        bike_info_box(),
        button("BikePrevious", rect((0.5, 0.5), (-320, 60), (70, 90)), "<",
               ["BikeScreen/BikeCustomizationUI.SelectPreviousBike"], key="LeftArrow", size=40, color=DIM),
        button("BikeNext", rect((0.5, 0.5), (160, 60), (70, 90)), ">", ["BikeScreen/BikeCustomizationUI.SelectNext"],
               key="RightArrow", size=40, color=DIM),
        node("BikeTileRow", rect((0.5, 0), (-80, 200), (900, 112)), [
            {"type": "HorizontalLayoutGroup", "spacing": 8, "childAlignment": 4, "childControlWidth": False,
             "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False}]),
        bike_tile_template(),
        node("TestDriveButton", rect((1, 0.5), (-130, -150), (200, 90)), [
            image([0.75, 0.25, 0.55, 1], raycast=True),
            {"type": "Button", "onClick": ["TestDriveButton/TestDriveButton.OnButtonClicked"]},
            {"type": "TestDriveButton", "TestDriveText": ref("TestDriveText", "Text"),
             "BikeCustomizationUI": ref("BikeScreen", "BikeCustomizationUI"), "BgImage": ref("TestDriveButton", "Image")}], [
            label("TestDriveText", "Test\nDrive", 18, bold=True, wrap=True)], active=False),
        button("BikeContinueButton", rect((1, 0), (-40, 40), (300, 90), (1, 0)), "CONTINUE",
               ["MainMenu/MainMenuUI.OnLevelSelectionButtonClicked"], key="Enter"),
        {"name": "BikeEnabler", "components": [
            rect(), {"type": "UIViewAnimationEnabler", "AnimationNormalAppearDelay": 0.08, "TweenAnimators": []}]}],
        active=False)


def orbit_camera_handler():
    return {"type": "GarageCameraHandler", "BikePosition": ref("GarageOrbit", "Transform"),
            "CameraTransform": ref("CamGarageOrbit", "Transform"), "CameraLookAtTransform": ref("GarageOrbit", "Transform"),
            "RotatingSpeed": 50, "ZoomSpeed": 10, "MinDistance": 0.5, "AutoRotatingSpeed": 22, "thetaMin": -160,
            "thetaMax": 0}


def orbit_camera(stand_position):
    """The orbit's centre over the stand and its virtual camera, 3.4 m out; below the state cameras until a
    drag raises it."""
    x, y, z = stand_position
    return {"name": "GarageOrbit", "position": [x, y + 0.7, z], "children": [
        {"name": "CamGarageOrbit", "position": [0, 0, -3.4],
         "components": [{"type": "VirtualCamera", "priority": 1,
                         "lens": {"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 200}}]}]}


# ---------------------------------------------------------------- rider screen

def item_cell(name, rt, on_click):
    return node(name, rt, [
        image([0.12, 0.15, 0.22, 0.95], raycast=True),
        {"type": "Button", "onClick": on_click},
        {"type": "SingleItemPreviewUI", "ItemImage": ref(name + "Image", "Image"), "FrameImage": ref(name + "Frame", "Image"),
         "SelectedImage": ref(name + "Selected", "Image"), "ItemOwned": ref(name + "Owned", "Image"),
         "LockImage": ref(name + "Lock", "Image"), "BackGroundImage": ref(name, "Image"),
         "ItemName": ref(name + "Name", "Text"), "ItemRequirement": ref(name + "Requirement", "Text"),
         "NotificationIndicator": ref(name + "New")}], [
        node(name + "Selected", stretch((-4, -4, -4, -4)), [image([1, 0.8, 0.2, 0.6])], active=False),
        node(name + "Frame", stretch((3, 3, 3, 3)), [image([1, 1, 1, 0.25])], active=False),
        node(name + "Image", rect(pos=(0, 10), size=(76, 76)), [image([0.32, 0.34, 0.4, 1])]),
        label(name + "Name", "", 13, rect((0.5, 0), (0, 10), (112, 20)), WHITE),
        node(name + "Owned", rect((1, 1), (-12, -12), (16, 16)), [image(GREEN)], active=False),
        node(name + "Lock", rect((1, 0), (-14, 30), (22, 22)), [image(WHITE, "sprites/ui/lock.png")], active=False),
        label(name + "Requirement", "", 13, rect((0, 0), (30, 30), (56, 20)), GOLD),
        node(name + "New", rect((0, 1), (12, -12), (16, 16)), [image([1, 0.25, 0.2, 1])], active=False)])


def item_info_box():
    return node("ItemInfoBox", rect((0, 0.5), (330, 20), (360, 330)), [image(PANEL), {
        "type": "ItemInfoBoxUI", "NameText": ref("ItemInfoName", "Text"), "PriceText": ref("ItemInfoPrice", "Text"),
        "EquippedText": ref("ItemInfoEquipped", "Text"), "RequiresLevelText": ref("ItemInfoRequires", "Text"),
        "CollectorPoints": ref("ItemInfoPoints", "Text"), "RarityText": ref("ItemInfoRarity", "Text"),
        "ItemImage": ref("ItemInfoImage", "Image"), "FrameImage": ref("ItemInfoFrame", "Image"),
        "CustomizePlayerUI": ref("RiderScreen", "CustomizePlayerUI"), "EquipItemButton": ref("ItemEquipButton"),
        "BuyItemButton": ref("ItemBuyButton"), "GemImage": ref("ItemInfoGem"), "CoinImage": ref("ItemInfoCoin"),
        "WatchAdButtonGO": ref("ItemInfoAd"), "PriceBox": ref("ItemInfoPriceBox"), "UpArrows": ref("ItemInfoArrows")}], [
        node("ItemInfoFrame", rect((0.5, 1), (0, -88), (120, 120)), [image(WHITE)], [
            node("ItemInfoImage", stretch((6, 6, 6, 6)), [image([0.32, 0.34, 0.4, 1])])]),
        label("ItemInfoName", "", 28, rect((0.5, 1), (0, -172), (340, 40)), WHITE, bold=True),
        label("ItemInfoRarity", "", 18, rect((0.5, 1), (-80, -204), (160, 26)), GREY),
        label("ItemInfoPoints", "", 18, rect((0.5, 1), (80, -204), (160, 26)), [0, 1, 0, 1], bold=True),
        node("ItemInfoArrows", rect((0.5, 1), (160, -204), (18, 18)), [image([0, 1, 0, 1])]),
        node("ItemInfoPriceBox", rect((0.5, 0), (-80, 56), (150, 50)), [], [
            icon("ItemInfoCoin", "coin", rect((0, 0.5), (24, 0), (40, 40))),
            icon("ItemInfoGem", "gem", rect((0, 0.5), (24, 0), (40, 40))),
            node("ItemInfoAd", rect((0, 0.5), (24, 0), (40, 30)), [image([0.9, 0.3, 0.6, 1])]),
            label("ItemInfoPrice", "", 26, rect((0, 0.5), (104, 0), (120, 44)), WHITE, m.MIDDLE_LEFT, bold=True)]),
        button("ItemBuyButton", rect((0.5, 0), (90, 56), (150, 60)), "BUY", ["ItemInfoBox/ItemInfoBoxUI.OnBuyPressed"],
               color=GREEN),
        button("ItemEquipButton", rect((0.5, 0), (90, 56), (150, 60)), "EQUIP",
               ["ItemInfoBox/ItemInfoBoxUI.OnEquipPressed"]),
        node("ItemInfoEquippedPlate", rect((0.5, 0), (90, 56), (150, 60)), [image(DIM)], [
            label("ItemInfoEquipped", "EQUIPPED", 22, bold=True)], active=False),
        node("ItemInfoRequiresPlate", rect((0.5, 0), (0, 120), (330, 46)), [image([0.08, 0.1, 0.16, 0.9])], [
            label("ItemInfoRequires", "", 20, stretch(), GOLD, wrap=True)], active=False)], active=False)


RIDER_TABS = [("Helmet", "ToggleHelmet", "HeadTab"), ("Torso", "ToggleShirt", "TorsoTab"),
              ("Legs", "TogglePants", "PantsTab"), ("Back", "ToggleBack", "BackTab"),
              ("Hands", "ToggleHands", "HandsTab"), ("Feet", "ToggleFeet", "FeetTab")]


def rider_screen():
    cells = []
    for i in range(9):
        col, row = i % 3, i // 3
        name = "ItemCell%d" % i
        cells.append(item_cell(name, rect((0.5, 1), (-124 + col * 124, -64 - row * 124), (116, 116)),
                               [name + "/SingleItemPreviewUI.OnItemClicked"]))
    tabs = []
    for k, (caption, call, field) in enumerate(RIDER_TABS):
        tabs.append(button("RiderTab" + caption, rect((0.5, 1), (-165 + k * 66, -26), (62, 40)), caption.upper(),
                           ["RiderScreen/CustomizePlayerUI." + call], size=12, color=DIM))
    component = {"type": "CustomizePlayerUI",
                 "SingleItemList": [ref("ItemCell%d" % i, "SingleItemPreviewUI") for i in range(9)],
                 "ItemInfoBox": ref("ItemInfoBox", "ItemInfoBoxUI"), "GenderSwitchButton": ref("GenderSwitch", "SwitchButton"),
                 "NextItemBg": ref("ItemsNext", "Image"), "PreviousItemBg": ref("ItemsPrevious", "Image"),
                 "NextItemArrow": ref("ItemsNextArrow", "Image"),
                 "PreviousItemArrow": ref("ItemsPreviousArrow", "Image"),
                 "ItemBgAlphaAvailable": 1, "ItemBgAlphaNotAvailable": 0.35}
    panel = node("RiderPanel", rect((1, 0.5), (-230, 30), (400, 500)), [image(PANEL)], tabs + [
        node("ItemGrid", rect((0.5, 1), (0, -246), (380, 380)), [], cells),
        button("ItemsPrevious", rect((0, 0), (50, 34), (80, 48)), "", ["RiderScreen/CustomizePlayerUI.OnPreviousRowPressed"],
               color=DIM, children=[node("ItemsPreviousArrow", rect(size=(26, 26)), [image(WHITE)], [
                   label("ItemsPreviousLabel", "<", 26, color=[0.1, 0.1, 0.1, 1], bold=True)])]),
        button("ItemsNext", rect((1, 0), (-50, 34), (80, 48)), "", ["RiderScreen/CustomizePlayerUI.OnNextRowPressed"],
               color=DIM, children=[node("ItemsNextArrow", rect(size=(26, 26)), [image(WHITE)], [
                   label("ItemsNextLabel", ">", 26, color=[0.1, 0.1, 0.1, 1], bold=True)])]),
        node("GenderSwitch", rect((0.5, 0), (0, 34), (170, 48)), [
            image(CLEAR, raycast=True), {"type": "Button", "onClick": ["RiderScreen/CustomizePlayerUI.OnSwapGenderPressed"]},
            {"type": "SwitchButton", "LeftImage": ref("GenderMale", "Image"), "RightImage": ref("GenderFemale", "Image"),
             "ActiveColor": ACCENT, "DeactiveColor": DIM}], [
            node("GenderMale", rect((0, 0.5), (42, 0), (80, 44)), [image(ACCENT)], [label("GenderMaleLabel", "MALE", 16, bold=True)]),
            node("GenderFemale", rect((1, 0.5), (-42, 0), (80, 44)), [image(ACCENT)], [
                label("GenderFemaleLabel", "FEMALE", 16, bold=True)])])])
    return node("RiderScreen", stretch(), [component], [panel, item_info_box()], active=False)


# ---------------------------------------------------------------- shop

def shop_slot(name, kind, rt, caption, currency_icon, got_icon, on_click, tickets=0):
    comps = [image([0.12, 0.15, 0.22, 0.95], raycast=True), {"type": "Button", "onClick": on_click},
             {"type": "SingleShopItem", "OwnType": kind, "PriceText": ref(name + "Price", "Text"),
              "ResourceGotText": ref(name + "Got", "Text"),
              "ListOfMultipliedResources": [ref(name + "Ticket%d" % k, "Image") for k in range(tickets)]}]
    w = rt["sizeDelta"][0]
    kids = [label(name + "Caption", caption, 16, rect((0.5, 1), (0, -18), (w, 24)), GREY),
            label(name + "Got", "", 30, rect(pos=(0, 14), size=(w, 44)), WHITE, bold=True),
            node(name + "PricePlate", rect((0.5, 0), (0, 30), (w - 16, 44)), [image(GREEN)], [
                icon(name + "PriceIcon", currency_icon, rect((0, 0.5), (22, 0), (28, 28))) if currency_icon else
                node(name + "PriceIcon", rect(size=(1, 1)), []),
                label(name + "Price", "", 20, rect((0.5, 0.5), (12 if currency_icon else 0, 0), (w - 40, 40)), WHITE,
                      bold=True)])]
    if got_icon:
        kids.append(icon(name + "GotIcon", got_icon, rect((0, 0.5), (28, 14), (34, 34))))
    for k in range(tickets):
        kids.append(icon(name + "Ticket%d" % k, "ticket", rect((0.5, 1), (-40 + k * 20, -40), (26, 18))))
    return node(name, rt, comps, kids)


GEM_SLOTS = 5


def shop_screen():
    rows = []
    # One slot per store product: four gem packs and the remove-advertisements offer.
    gem = [shop_slot("ShopGemPack%d" % i, 0, rect((0.5, 1), (-272 + i * 136, -120), (128, 150)), "GEMS", None, "gem",
                     ["ShopGemPack%d/SingleShopItem.OnShopItemClicked" % i]) for i in range(GEM_SLOTS)]
    exchange = [shop_slot("ShopExchange%d" % i, 1, rect((0.5, 1), (-220 + i * 220, -290), (200, 150)), "COINS", "gem",
                          "coin", ["ShopExchange%d/SingleShopItem.OnShopItemClicked" % i]) for i in range(3)]
    tickets = [shop_slot("ShopTickets%d" % i, 2, rect((0.5, 1), (-220 + i * 220, -460), (200, 150)), "TICKETS", "coin",
                         None, ["ShopTickets%d/SingleShopItem.OnShopItemClicked" % i], tickets=n)
               for i, n in enumerate((1, 3, 5))]
    rows += gem + exchange + tickets
    blocker = node("ShopGemBlocker", rect((0.5, 1), (0, -120), (680, 156)), [image([0.05, 0.06, 0.1, 0.88], raycast=True)], [
        label("ShopGemBlockerText", "The store is not available", 24, color=GREY)])
    busy = node("ShopPurchaseInProgress", stretch(), [image([0, 0, 0, 0.6], raycast=True)], [
        label("ShopPurchaseInProgressText", "Purchase in progress...", 30, bold=True)], active=False)
    ads_removed = node("ShopAdsRemoved", rect((0.5, 1), (220, -36), (200, 30)), [image(GREEN)], [
        label("ShopAdsRemovedText", "NO ADS", 16, bold=True)], active=False)
    component = {"type": "ShopUI", "IAPShopItems": [ref("ShopGemPack%d" % i, "SingleShopItem") for i in range(GEM_SLOTS)],
                 "GemCoinConversions": [ref("ShopExchange%d" % i, "SingleShopItem") for i in range(3)],
                 "TicketItems": [ref("ShopTickets%d" % i, "SingleShopItem") for i in range(3)],
                 "PurchaseInProgressScreen": ref("ShopPurchaseInProgress"), "AdsRemoved": ref("ShopAdsRemoved"),
                 "IapPurchaseBlocker": [ref("ShopGemBlocker")], "ExchangeGemPrices": [5, 10, 50],
                 "ExchangeRates": [100, 100, 120], "PriceOfTicket": 200}
    return node("ShopScreen", rect((0.5, 0.5), (60, -10), (720, 560)), [image(PANEL), component], [
        label("ShopTitle", "SHOP", 36, rect((0.5, 1), (0, -32), (300, 50)), WHITE, bold=True),
        button("ShopClose", rect((1, 1), (-34, -32), (48, 48)), "X", ["ShopScreen/ShopUI.OnShopUIClosed"], color=DIM,
               key="Backspace")] + rows + [blocker, ads_removed, busy], active=False)


# ---------------------------------------------------------------- pop-ups

def chest_screen():
    return m.pop_up("RewardScreen", "Chest", [
        button("RewardChest", rect(pos=(0, 10), size=(200, 150)), "", ["RewardScreen/RewardScreenUI.OpenChest"],
               color=CLEAR, children=[node("RewardChestPicture", stretch(), [image(WHITE, "sprites/ui/chest.png")])]),
        node("RewardScreenItem", rect(pos=(0, 10), size=(140, 140)), [], [
            dict(item_cell("RewardItemCell", stretch(), []), active=False)]),
        button("RewardScreenOk", rect((0.5, 0), (0, 50), (200, 64)), "OK", ["RewardScreen/RewardScreenUI.OnContinuePressed"],
               key="Enter")], components=[{"type": "RewardScreenUI", "Reward": ref("RewardItemCell", "SingleItemPreviewUI")}])


def confirmation_dialog():
    return m.pop_up("ConfirmationWindow", "", [
        label("ConfirmationText", "", 24, rect(pos=(0, 20), size=(560, 120)), WHITE, wrap=True),
        node("ConfirmationPicture", rect(pos=(0, 40), size=(200, 120)), [image(WHITE)], active=False),
        label("ConfirmationSmallText", "", 18, rect(pos=(0, -50), size=(560, 40)), GREY, wrap=True),
        node("ConfirmationYes", rect((0.5, 0), (-110, 50), (200, 64)), [
            image(GREEN, raycast=True), {"type": "Button", "onClick": ["ConfirmationWindow/ConfirmationWindowUI.OnYesPressed"]},
            {"type": "KeyShortcut", "key": "Enter"}], [
            label("ConfirmationYesLabel", "Yes", 28, bold=True),
            node("ConfirmationYesIcon", rect((0, 0.5), (34, 0), (36, 36)), [image(WHITE)]),
            label("ConfirmationYesPrice", "", 28, rect((0.5, 0.5), (20, 0), (130, 50)), WHITE, bold=True)]),
        node("ConfirmationNo", rect((0.5, 0), (110, 50), (200, 64)), [
            image(DIM, raycast=True), {"type": "Button", "onClick": ["ConfirmationWindow/ConfirmationWindowUI.OnNoPressed"]},
            {"type": "KeyShortcut", "key": "Backspace"}], [
            node("ConfirmationNoBase", stretch(), [], [label("ConfirmationNoLabel", "No", 28, bold=True)])]),
        node("ConfirmationNoResource", rect((0.5, 0), (110, 50), (200, 64)), [], active=False)], components=[
        {"type": "ConfirmationWindowUI", "titleText": ref("ConfirmationWindowTitle", "Text"),
         "descriptionText": ref("ConfirmationText", "Text"), "smallDescriptionText": ref("ConfirmationSmallText", "Text"),
         "descriptionImage": ref("ConfirmationPicture", "Image"), "buttonResourceImage": ref("ConfirmationYesIcon", "Image"),
         "confirmButtonTextResouce": ref("ConfirmationYesPrice", "Text"),
         "confirmButtonTextAgree": ref("ConfirmationYesLabel", "Text"), "declineButtonText": ref("ConfirmationNoLabel", "Text"),
         "ConfirmButton": ref("ConfirmationYes"), "declineButtonBaseHolder": ref("ConfirmationNoBase"),
         "declineButtonTextResourceHolder": ref("ConfirmationNoResource"), "BgImage": ref("ConfirmationWindow"),
         "GemSprite": "sprites/ui/gem.png", "CoinsSprite": "sprites/ui/coin.png", "AdSprite": "sprites/ui/star.png"}])
