/*
 * Fills a pooled map button from a level record, plays its looks and passes clicks to the map.
 * SetButton stores the record and its index first, because the star, lock and collectible helpers
 * look everything up through index_. Clicks run the other way: a handler checks the lock, then
 * calls the map held in levelSelecionUI. Looks go through Trigger and SetAnimatorBool, and the end
 * of the star animation is reported to the map, which then starts any reveal that follows.
 */
#include "menus/levelmap/level_button.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/hooks/level_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/levelmap/level_map_widgets.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/levelmap/theme_sprites.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::Show;

// May be null. Callers then treat the level as locked, with zero stars and no collectibles.
LevelDataManager* Levels() {
    return LevelDataManager::Instance();
}

}  // namespace

HighlightPointer* LevelButton::Pointer() const {
    return HighLighPointerInstance.Get();
}

engine::Animator* LevelButton::WakeAnimator() {
    return OwnAnimator.Get();
}

// A name found in a group clears that whole group before it is set: "maximize" resets "minimize",
// "maximize" and "maximizeSelect", then sets "maximize". A name in no group, such as
// "RevealBonus", is set without any reset.
void LevelButton::Trigger(const char* name) {
    // A trigger left untaken would fire a later transition: the others of its group are cleared first.
    static constexpr std::string_view kGroups[][3] = {{"select", "deselect", ""},
                                                      {"minimize", "maximize", "maximizeSelect"}};
    engine::Animator* animator = WakeAnimator();
    for (const auto& group : kGroups) {
        if (std::find(std::begin(group), std::end(group), std::string_view(name)) == std::end(group))
            continue;
        for (std::string_view other : group) {
            // The empty entry only pads the shorter group to three and is no trigger name.
            if (!other.empty()) AnimatorCalls::ResetTrigger(animator, other);
        }
    }
    AnimatorCalls::Trigger(animator, name);
}

void LevelButton::SetAnimatorBool(const char* name, bool value) {
    AnimatorCalls::SetBool(WakeAnimator(), name, value);
}

// Stores the map without reporting to it, unlike SetButton and Clear, which both call
// OnButtonFilled.
void LevelButton::SetLevelSelectionReference(LevelSelectionUI* levelSelection) {
    levelSelecionUI.Reset(levelSelection);
}

// The order matters: record, index and bonus flag come first, then the theme, then the helpers
// that read them, and last the report to the map, so that OnButtonFilled sees a finished button.
void LevelButton::SetButton(const LevelData& levelData, LevelSelectionUI* levelSelection,
                            engine::Vector2 ownPos, bool /*hasNextLevel*/) {
    // The address is kept, not a copy, so the record has to outlive this fill.
    usedLevelData_ = &levelData;
    index_ = levelData.Index;
    IsBonus = levelData.IsBonusLevel;
    for (const engine::Ref<engine::Text>& t : LevelNumberText) {
        if (t) t->text = levelData.LevelCode;
    }
    if (LevelNameText) LevelNameText->text = levelData.LevelName;
    if (MinimizedText)
        MinimizedText->text = IsBonus ? "Bonus Level" : std::string(ThemeName(levelData.Theme));
    SetAnchoredPosition = ownPos;
    ownTheme_ = levelData.Theme;
    const LevelThemeSO& themes = ThemeSprites::Catalogue();
    const LevelThemeSO::ThemeInfo* info = themes.GetCorrectThemeInfo(ownTheme_);
    std::shared_ptr<engine::Sprite> sprite = ThemeSprites::SpriteFor(ownTheme_);
    for (const engine::Ref<engine::Image>& image : ThemeImages) {
        if (image) image->sprite = sprite;
    }
    // Without theme info these texts keep what the previous fill wrote.
    for (const engine::Ref<engine::Text>& t : LevelThemeTexts) {
        if (t && info != nullptr) t->text = info->ThemeName;
    }
    SetStars();
    SetLockedStatus(false);
    levelSelecionUI.Reset(levelSelection);
    SetColorOfButton();
    UpdateSecretCollectibleStatus();
    // Sets the flag without a trigger. A freshly filled bonus button therefore counts as minimized
    // already, and MinimizeButtonIfBonus leaves it alone.
    IsMinimized = IsBonus;
    if (BonusThemeImage) Show(engine::Ref<engine::SceneObject>(&BonusThemeImage->gameObject()), IsBonus);
    if (levelSelection != nullptr) levelSelection->OnButtonFilled(*this);
}

// The null record is what the map's highlight loops test to skip this button. The map is told in
// the same way as after a fill.
void LevelButton::Clear() {
    usedLevelData_ = nullptr;
    index_ = -1;
    if (LevelSelectionUI* map = levelSelecionUI.Get()) map->OnButtonFilled(*this);
}

// A bonus level without stars shows its gem reward in place of the star row; a normal level keeps
// the row even at zero. With 2 stars, entries 0 and 1 of each list are shown and entry 2 is
// hidden.
void LevelButton::SetStars() {
    LevelDataManager* levels = Levels();
    const int stars = levels != nullptr ? levels->GetStarsFromLevel(index_) : 0;
    Show(StarParent, !IsBonus || stars > 0);
    Show(GemRewardParent, IsBonus && stars <= 0);
    for (const auto* list : {&StarObjects, &StarObjectsSecondary}) {
        for (std::size_t k = 0; k < list->size(); ++k)
            Show((*list)[k], static_cast<int>(k) < stars);
    }
}

// IsLocked comes from the level records alone; forceLocked changes only the look. An unlocked
// level with forceLocked gets overlay alpha 1 but blocksRaycasts false, so it looks locked while
// the overlay lets clicks through.
void LevelButton::SetLockedStatus(bool forceLocked) {
    const LevelDataManager* levels = Levels();
    IsLocked = levels == nullptr || levels->IsLevelLocked(index_);
    const bool lockedLook = forceLocked || IsLocked;
    if (engine::CanvasGroup* locked = LockedCanvasGroup.Get()) {
        locked->alpha = lockedLook ? 1.0f : 0.0f;
        locked->blocksRaycasts = IsLocked;
    }
    if (engine::CanvasGroup* open = ActiveLevelCanvasGroup.Get()) open->alpha = lockedLook ? 0.0f : 1.0f;
    Show(MinimizedLockedParent, IsLocked);
    Show(MinimizedUnlockedParent, !IsLocked);
}

// Needs ownTheme_ from the current fill. Texts and theme images share the frame colour, while
// backgrounds use their own.
void LevelButton::SetColorOfButton() {
    const LevelThemeSO& themes = ThemeSprites::Catalogue();
    for (const engine::Ref<engine::Text>& t : TextsToColor) {
        if (t) t->color = themes.GetFrameColorForTheme(ownTheme_, t->color);
    }
    for (const engine::Ref<engine::Image>& image : ThemeImagesToColor) {
        if (image) image->color = themes.GetFrameColorForTheme(ownTheme_, image->color);
    }
    for (const engine::Ref<engine::Image>& image : backGroundImages) {
        if (image) image->color = themes.GetBackgroundColorForTheme(ownTheme_, image->color);
    }
}

// The total decides whether the counter is shown, so a level without collectibles hides it. One
// found out of three reads "1/3".
void LevelButton::UpdateSecretCollectibleStatus() {
    const LevelDataManager* levels = Levels();
    const int total = levels != nullptr ? levels->GetAmountOfSecretCollectiblesInLevel(index_) : 0;
    const int got = LevelHooks::Current().CollectedSecretsInLevel(index_);
    Show(SecretCollectibleParent, total != 0);
    if (SecretCollectibleNumberText)
        SecretCollectibleNumberText->text = std::to_string(got) + "/" + std::to_string(total);
}

// With forceLocked the lock flag and overlay stay as they are; they are not forced to the locked
// look. Passing false brings both up to date with the level records.
void LevelButton::UpdateButton(bool forceLocked) {
    SetStars();
    if (!forceLocked) SetLockedStatus(false);
    UpdateSecretCollectibleStatus();
}

// A locked button never gleams or plays a select trigger, even when asked to highlight. Its
// "deselect" bool is still written unless minimize is set.
void LevelButton::HighLightButton(bool highlight, bool minimize) {
    if (IsLocked) {
        Show(GleamParent, false);
    } else {
        SetAnimatorBool("select", highlight);
        Trigger(highlight ? "select" : "deselect");
        Show(GleamParent, highlight);
    }
    if (!minimize) SetAnimatorBool("deselect", !highlight);
}

// Sets the bools without firing a trigger. IsLocked has to be refreshed first, or the call returns
// without effect; RevealStep does this through UpdateButton(false).
void LevelButton::HighLightButtonAfterUnlock(bool highlight) {
    if (IsLocked) return;
    SetAnimatorBool("select", highlight);
    SetAnimatorBool("deselect", !highlight);
    Show(GleamParent, highlight);
}

// selectAfter counts only when maximizing. IsMinimized is kept in step here so that the two
// guarded methods below don't fire the same trigger twice.
void LevelButton::HandleMaximizeAndMinimize(bool minimize, bool selectAfter) {
    Trigger(minimize ? "minimize" : (selectAfter ? "maximizeSelect" : "maximize"));
    IsMinimized = minimize;
}

void LevelButton::MinimizeButtonIfBonus() {
    if (IsBonus && !IsMinimized) HandleMaximizeAndMinimize(true, false);
}

void LevelButton::MaximizeButtonIfNormal() {
    if (!IsBonus && IsMinimized) HandleMaximizeAndMinimize(false, false);
}

// Only the first bonus level gets the tutorial pointer; later ones just play the reveal.
void LevelButton::RevealBonusLevel() {
    Trigger("RevealBonus");
    const LevelDataManager* levels = Levels();
    if (levels != nullptr && levels->IsFirstBonusLevel(index_)) InstantiateHighlightPointer();
}

// Does nothing without a template or when the button already carries a pointer, so repeated
// reveals don't stack copies.
void LevelButton::InstantiateHighlightPointer() {
    const engine::SceneObject* original = HighLighPointerTemplate.Get();
    if (original == nullptr || HighLighPointerInstance) return;
    engine::SceneObject& copy = engine::Instantiate(*original, &transform());
    // The template is inactive, so the copy has to be switched on.
    copy.SetActive(true);
    if (HighlightPointer* pointer = copy.GetComponent<HighlightPointer>()) {
        // Ties the pointer to the level rather than to this pooled button, which may show another
        // level later.
        pointer->LevelIndex = index_;
        HighLighPointerInstance.Reset(pointer);
    }
}

void LevelButton::AttachPointer(HighlightPointer& pointer) {
    pointer.transform().SetParent(&transform(), false);
    pointer.gameObject().SetActive(true);
    HighLighPointerInstance.Reset(&pointer);
}

// Only drops the reference. The object stays a child of this button until AttachPointer on another
// one moves it.
HighlightPointer* LevelButton::DetachPointer() {
    HighlightPointer* pointer = HighLighPointerInstance.Get();
    HighLighPointerInstance.Reset();
    return pointer;
}

void LevelButton::StartStarReveal() {
    if (!AnimatorCalls::Play(WakeAnimator(), "LevelGiveStars")) StarRevealFinished();
}

// The map uses this report to reveal a bonus level and to start fading the next level's lock.
void LevelButton::StarRevealFinished() {
    if (LevelSelectionUI* map = levelSelecionUI.Get()) map->LevelButtonStarGainHighlightingFinished();
}

// Here percent is the overlay's alpha: 1 is the full locked look, 0 shows no lock. IsLocked and
// raycasts are untouched, so the caller has to finish with a lock refresh.
void LevelButton::RevealLevelSlowly(float percent) {
    if (engine::CanvasGroup* locked = LockedCanvasGroup.Get()) locked->alpha = percent;
}

// The map decides whether this click selects or starts the level. Bonus levels are not stored as
// the last level opened.
void LevelButton::OnButtonClicked() {
    if (IsLocked) return;
    if (LevelSelectionUI* map = levelSelecionUI.Get()) map->OnLevelButtonClicked(index_, this, true);
    if (!IsBonus) PlayerPrefsHelper::SetLastLevelOpened(index_);
    if (HighlightPointer* pointer = HighLighPointerInstance.Get()) pointer->OnHighlightPointerCliked();
}

// Asks the level records again instead of relying on IsLocked, which may be older than the latest
// unlock. A level opened since the last refresh is then handled as a normal click.
void LevelButton::OnLockedButtonPressed() {
    const LevelDataManager* levels = Levels();
    if (levels == nullptr || levels->IsLevelLocked(index_)) {
        AnimatorCalls::Play(WakeAnimator(), "LevelLocked");
        return;
    }
    IsLocked = false;
    // Has to come before the click, since OnButtonClicked returns at once while IsLocked is set.
    SetLockedStatus(false);
    OnButtonClicked();
}

void LevelButton::MakeAnimatorSleep() {
    if (engine::Animator* animator = OwnAnimator.Get()) animator->SetEnabled(false);
}

// Lists the authored references and the handlers; state set by a fill, such as the index and lock
// flag, is left out.
REFLECT(LevelButton, FIELD(OwnRect), FIELD(LevelNameText), FIELD(MinimizedText),
        FIELD(SecretCollectibleNumberText), FIELD(LevelThemeTexts), FIELD(LevelNumberText),
        FIELD(TextsToColor), FIELD(StarObjects), FIELD(StarObjectsSecondary), FIELD(SecretCollectibleParent),
        FIELD(GleamParent), FIELD(MinimizedLockedParent), FIELD(MinimizedUnlockedParent), FIELD(StarParent),
        FIELD(GemRewardParent), FIELD(BonusThemeImage), FIELD(ThemeImages), FIELD(ThemeImagesToColor),
        FIELD(backGroundImages), FIELD(LockedCanvasGroup), FIELD(ActiveLevelCanvasGroup), FIELD(OwnAnimator),
        FIELD(HighLighPointerTemplate), METHOD(OnButtonClicked), METHOD(OnLockedButtonPressed),
        METHOD(StarRevealFinished), METHOD(MakeAnimatorSleep), METHOD(RevealBonusLevel));
