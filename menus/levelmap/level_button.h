#pragma once

#include <vector>

#include "core/catalogues/level_data.h"
#include "core/catalogues/small_catalogues.h"
#include "engine/base/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class HighlightPointer;
class LevelSelectionUI;

// One button of the level map, for a normal or a bonus level. The map pools a few of them and fills them
// again as it scrolls, so every fill recomputes stars, lock, tint and collectibles. The looks play on the
// button's animator by fixed names: triggers "select", "deselect", "minimize", "maximize",
// "maximizeSelect", "RevealBonus"; bools "select", "deselect"; states "LevelGiveStars", "LevelLocked".
class LevelButton : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Authored.
    engine::Ref<engine::RectTransform> OwnRect;
    engine::Ref<engine::Text> LevelNameText;
    engine::Ref<engine::Text> MinimizedText;
    engine::Ref<engine::Text> SecretCollectibleNumberText;
    std::vector<engine::Ref<engine::Text>> LevelThemeTexts;
    std::vector<engine::Ref<engine::Text>> LevelNumberText;
    std::vector<engine::Ref<engine::Text>> TextsToColor;
    std::vector<engine::Ref<engine::SceneObject>> StarObjects;           // stars 1 to 3
    std::vector<engine::Ref<engine::SceneObject>> StarObjectsSecondary;  // the same in a second style
    engine::Ref<engine::SceneObject> SecretCollectibleParent;
    engine::Ref<engine::SceneObject> GleamParent;
    engine::Ref<engine::SceneObject> MinimizedLockedParent;
    engine::Ref<engine::SceneObject> MinimizedUnlockedParent;
    engine::Ref<engine::SceneObject> StarParent;
    engine::Ref<engine::SceneObject> GemRewardParent;  // optional
    engine::Ref<engine::Image> BonusThemeImage;
    std::vector<engine::Ref<engine::Image>> ThemeImages;
    std::vector<engine::Ref<engine::Image>> ThemeImagesToColor;
    std::vector<engine::Ref<engine::Image>> backGroundImages;
    engine::Ref<engine::CanvasGroup> LockedCanvasGroup;  // also the locked overlay's button
    engine::Ref<engine::CanvasGroup> ActiveLevelCanvasGroup;
    engine::Ref<engine::Animator> OwnAnimator;
    engine::Ref<engine::SceneObject> HighLighPointerTemplate;  // an inactive HighlightPointer to copy

    int Index() const { return index_; }
    bool IsLocked = true;
    bool IsBonus = false;
    bool IsMinimized = false;
    engine::Vector2 SetAnchoredPosition;  // position given at the last fill (stored only)
    const LevelData* UsedLevelData() const { return usedLevelData_; }
    LevelSelectionUI* Map() const { return levelSelecionUI.Get(); }
    HighlightPointer* Pointer() const;

    void SetButton(const LevelData& levelData, LevelSelectionUI* levelSelection, engine::Vector2 ownPos,
                   bool hasNextLevel = false);
    // Shows no level (a bonus button under a level without a bonus); a pointer it carried goes back to
    // the map.
    void Clear();
    void SetStars();
    void SetLockedStatus(bool forceLocked);
    void SetColorOfButton();
    void UpdateSecretCollectibleStatus();
    void UpdateButton(bool forceLocked);
    void HighLightButton(bool highlight, bool minimize);
    void HighLightButtonAfterUnlock(bool highlight);
    void HandleMaximizeAndMinimize(bool minimize, bool selectAfter);
    void MinimizeButtonIfBonus();
    void MaximizeButtonIfNormal();
    void RevealBonusLevel();
    void InstantiateHighlightPointer();
    // Plays "LevelGiveStars"; without that state the reveal reports its end at once.
    void StartStarReveal();
    void StarRevealFinished();
    void RevealLevelSlowly(float percent);
    void OnButtonClicked();
    void OnLockedButtonPressed();
    void MakeAnimatorSleep();
    engine::RectTransform* GetOwnRect() const { return OwnRect.Get(); }
    void SetLevelSelectionReference(LevelSelectionUI* levelSelection);
    // The tutorial pointer belongs to a level, not to a pooled button: a fill with another level hands it
    // back to the map, which gives it to whichever button shows its level next.
    void AttachPointer(HighlightPointer& pointer);
    HighlightPointer* DetachPointer();

private:
    engine::Animator* WakeAnimator();
    void Trigger(const char* name);
    void SetAnimatorBool(const char* name, bool value);

    int index_ = 0;
    const LevelData* usedLevelData_ = nullptr;
    Theme ownTheme_ = Theme::Null;
    engine::Ref<LevelSelectionUI> levelSelecionUI;
    engine::Ref<HighlightPointer> HighLighPointerInstance;
};
