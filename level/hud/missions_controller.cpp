/*
 * Turns the level's second-round goals into mission rows and keeps them current until the run
 * ends. OnLevelLoaded sets _isSecondRoundOn and builds the rows; from then on OnFlipDone pushes
 * flip counts when the level controller reports a flip, while Update polls the wheelie distance
 * and the time left. _missionTypes runs parallel to _missionUIs and says which mission a row
 * shows. OnGameFinished marks the rows and, on a win, starts WinRoutine, which slides the panel
 * out, switches the second round off through OnDataReset and hands over to the HUD.
 */
#include "level/hud/missions_controller.h"

#include <algorithm>
#include <cmath>

#include "core/catalogues/level_meta_data.h"
#include "core/dev/dev_mode.h"
#include "engine/base/log.h"
#include "engine/base/text_format.h"
#include "engine/input/input.h"
#include "engine/render/render_fields.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/hud/mission_ui.h"
#include "level/level_controller.h"

using Mission = MissionsController::Mission;

// Goals as read at one moment, with 0 for a goal the level doesn't set; without a level controller
// they are all 0.
struct MissionsController::Goals {
    int front = 0;
    int back = 0;
    int doubles = 0;
    int triples = 0;
    float wheelie = 0.0f;
    float oneStarTime = 0.0f;
};

namespace {

int Count(int goal) {
    return std::max(goal, 0);
}

// Also used for the one-star time in seconds, since it only turns negative and non-finite values
// into 0.
float Metres(float goal) {
    return std::isfinite(goal) ? std::max(goal, 0.0f) : 0.0f;
}

}  // namespace

const char* MissionsController::MissionName(Mission mission) {
    switch (mission) {
        case Mission::None:
            return "None";
        case Mission::FrontFlip:
            return "FrontFlip";
        case Mission::BackFlip:
            return "BackFlip";
        case Mission::DoubleFlip:
            return "DoubleFlip";
        case Mission::TripleFlip:
            return "TripleFlip";
        case Mission::Wheelie:
            return "Wheelie";
    }
    return "";
}

MissionsController::Goals MissionsController::ReadGoals() const {
    Goals g;
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return g;
    const SecondRoundLevelMissions m = level->Missions();
    g.front = Count(m.FrontFlips);
    g.back = Count(m.BackFlips);
    g.doubles = Count(m.DoubleFlips);
    g.triples = Count(m.TripleFlips);
    g.wheelie = Metres(m.WheelieDistance);
    g.oneStarTime = Metres(m.OneStarTime);
    return g;
}

// Fixes the row list for the object's lifetime and sizes _missionTypes to match, so the same index
// is valid in both. Rows from kRows on are never assigned a mission and keep None, which makes the
// notify loops pass over them.
void MissionsController::Awake() {
    if (engine::SceneObject* panel = MissionsUI.Get()) {
        for (MissionUI* row : panel->GetComponentsInChildren<MissionUI>(true))
            _missionUIs.emplace_back(row);
        panel->SetActive(false);
    }
    _missionTypes.assign(_missionUIs.size(), Mission::None);
    if (engine::Text* debug = DebugText.Get()) debug->gameObject().SetActive(false);
}

void MissionsController::Start() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    // The lambdas capture this, so the subscriptions are held as a member and don't outlive the
    // object.
    subscriptions_.push_back(level->OnLevelLoaded.SubscribeScoped([this] { OnLevelLoaded(); }));
    subscriptions_.push_back(level->OnDataReset.SubscribeScoped([this] { OnDataReset(); }));
    subscriptions_.push_back(level->OnFlip.SubscribeScoped(
        [this](bool isBackflip, int degree) { OnFlipDone(isBackflip, degree); }));
    subscriptions_.push_back(level->OnGameFinished.SubscribeScoped([this] { OnGameFinished(); }));
    subscriptions_.push_back(level->OnCheckpointActivated.SubscribeScoped([this] { OnCheckpoint(); }));
    // In test mode the setup runs right away, without waiting for the loaded event.
    if (level->DEBUG_TESTAUSTILA) OnLevelLoaded();
}

void MissionsController::OnLevelLoaded() {
    const LevelController* level = LevelController::Instance();
    _isSecondRoundOn = level != nullptr && level->IsSecondRoundLevel();
    _hasTimeFailed = false;
    const bool testMode = level != nullptr && level->DEBUG_TESTAUSTILA;
    // At most one of the two displays is on: the panel in normal play, the debug text in test
    // mode, and neither outside a second round.
    if (engine::SceneObject* panel = MissionsUI.Get()) panel->SetActive(_isSecondRoundOn && !testMode);
    if (engine::Text* debug = DebugText.Get()) debug->gameObject().SetActive(_isSecondRoundOn && testMode);
    if (_isSecondRoundOn) SetupMissions();
    SetColor(NeutralColor);
    if (engine::SceneObject* banner = GameWonUI.Get()) banner->SetActive(false);
    if (engine::SceneObject* banner = GameFailedUI.Get()) banner->SetActive(false);
    ResetUiPosition();
}

// Collects the goals in a fixed order and gives the first kRows of them a row. With front 2,
// double 1 and wheelie 12.5 the rows are FrontFlip, DoubleFlip and Wheelie, and _wheelieIndex is
// 2. With all five goals set, TripleFlip and Wheelie get no row and _wheelieIndex is 4.
void MissionsController::SetupMissions() {
    const Goals g = ReadGoals();
    std::vector<Mission> missions;
    if (g.front > 0) missions.push_back(Mission::FrontFlip);
    if (g.back > 0) missions.push_back(Mission::BackFlip);
    if (g.doubles > 0) missions.push_back(Mission::DoubleFlip);
    if (g.triples > 0) missions.push_back(Mission::TripleFlip);
    _hasWheelieMission = g.wheelie > 0.1f;
    if (_hasWheelieMission) {
        _wheelieIndex = static_cast<int>(missions.size());
        _wheelieGoal = g.wheelie;
        missions.push_back(Mission::Wheelie);
    }
    for (int i = 0; i < kRows && i < static_cast<int>(_missionUIs.size()); ++i) {
        MissionUI* row = _missionUIs[static_cast<std::size_t>(i)].Get();
        const Mission mission =
            i < static_cast<int>(missions.size()) ? missions[static_cast<std::size_t>(i)] : Mission::None;
        _missionTypes[static_cast<std::size_t>(i)] = mission;
        if (row == nullptr) continue;
        row->gameObject().SetActive(mission != Mission::None);
        if (mission == Mission::None) continue;
        const auto icon = static_cast<std::size_t>(mission);
        // The enum value is the sprite index, so slot 0 belongs to None and BackFlip uses slot 2;
        // a list that is too short gives a null icon.
        row->SetMission(icon < MissionSprites.size() ? MissionSprites[icon] : nullptr, MissionName(mission));
        // Writes "0/goal" at once, since flip rows otherwise change only on a flip. The wheelie
        // row needs no start value because Update writes it each frame.
        if (mission != Mission::Wheelie) row->UpdateMission(0, GetGoalFlipAmount(mission));
    }
    // The rows are already built here, as they don't depend on the time. Update reads the one-star
    // time from the level again each frame rather than from g.
    if (g.oneStarTime < 0.1f) {
        engine::Log::Error("Second Round Target Times Not Set!");
        if (LevelController* level = LevelController::Instance()) {
            if (LevelMetaData* meta = level->MetaData()) meta->InitializeSecondRoundTargetTimes();
        }
    }
}

int MissionsController::GetGoalFlipAmount(Mission mission) {
    const Goals g = ReadGoals();
    switch (mission) {
        case Mission::FrontFlip:
            return g.front;
        case Mission::BackFlip:
            return g.back;
        case Mission::DoubleFlip:
            return g.doubles;
        case Mission::TripleFlip:
            return g.triples;
        default:
            engine::Log::Error("Not a flip!!");
            return 0;
    }
}

// Returns the first row showing this type. A mission that was given no row ends in the error log
// and null, so callers must check the result.
MissionUI* MissionsController::GetMissionUI(Mission type) {
    for (std::size_t i = 0; i < _missionTypes.size() && i < _missionUIs.size(); ++i) {
        if (_missionTypes[i] == type) return _missionUIs[i].Get();
    }
    engine::Log::Error("????");
    return nullptr;
}

Mission MissionsController::MissionOfRow(int row) const {
    return row >= 0 && row < static_cast<int>(_missionTypes.size())
               ? _missionTypes[static_cast<std::size_t>(row)]
               : Mission::None;
}

// The controller raises its counts before OnFlip, so the counts read here include this flip. A double or
// triple is also a flip of its kind.
void MissionsController::OnFlipDone(bool isBackflip, int degree) {
    if (!_isSecondRoundOn) return;
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    Mission mission;
    int done;
    if (degree == 3 || degree == 2) {
        // A double backflip first updates the BackFlip row through this inner call and then the
        // DoubleFlip row below. The inner call has degree 1, so the recursion ends there.
        OnFlipDone(isBackflip, 1);
        mission = degree == 3 ? Mission::TripleFlip : Mission::DoubleFlip;
        done = degree == 3 ? level->NumberOfTripleflipsDone() : level->NumberOfDoubleflipsDone();
    } else {
        mission = isBackflip ? Mission::BackFlip : Mission::FrontFlip;
        done = isBackflip ? level->NumberOfBackflipsDone() : level->NumberOfFrontflipsDone();
    }
    const int goal = GetGoalFlipAmount(mission);
    // A flip the level sets no goal for has no row, and looking one up would log an error.
    if (goal <= 0) return;
    if (MissionUI* row = GetMissionUI(mission)) row->UpdateMission(done, goal);
}

void MissionsController::Update() {
    if (!_isSecondRoundOn) return;
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    // _wheelieIndex counts places in the whole mission list, so 3 or 4 means the wheelie got no
    // row. Without this test GetMissionUI would log an error every frame.
    if (_hasWheelieMission && _wheelieIndex < kRows) {
        if (MissionUI* row = GetMissionUI(Mission::Wheelie))
            row->UpdateMission(level->WheelieDistance(), _wheelieGoal);
    }
    const float oneStar = Metres(level->Missions().OneStarTime);
    float left = oneStar - level->GameTime();
    // Must run before left is clamped, or it could never be negative. With a one-star time of 30 s
    // and 30.5 s played, left is -0.5: the rows are notified once, and the text then stays at 0.0.
    // At 12 s left is 18 and the bar is at 0.6.
    if (left < 0.0f && !_hasTimeFailed) {
        _hasTimeFailed = true;
        NotifyTimeFailed();
        SetColor(FailColor);
    }
    left = std::max(left, 0.0f);
    if (engine::Image* fill = TimeLeftFillImage.Get())
        fill->fillAmount = oneStar > 0.0f ? std::clamp(left / oneStar, 0.0f, 1.0f) : 0.0f;
    if (engine::Text* text = TimeLeftText.Get()) text->text = engine::FormatFixed(left, 1);
    if (level->DEBUG_TESTAUSTILA) UpdateDebug();
    AnimateUiPosition();
}

void MissionsController::AnimateUiPosition() {
    if (DevMode::IsOn()) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Z)) ResetUiPosition();
        if (engine::Input::GetKeyDown(engine::KeyCode::B)) StartUiAnimation();
    }
    if (!_isAnimatingUiPosition) return;
    _animateUiPositionTimer += engine::Time::deltaTime();
    // A slide time of 0 jumps straight to the end position instead of dividing by zero.
    float t = AnimateUiTime > 0.0f ? _animateUiPositionTimer / AnimateUiTime : 1.0f;
    if (t >= 1.0f) {
        t = 1.0f;
        _isAnimatingUiPosition = false;
    }
    engine::SceneObject* panel = MissionsUI.Get();
    auto* rect = panel != nullptr ? panel->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) return;
    // Left by twice the panel's anchored width, in screen pixels.
    const float width = rect->AnchorMax().x - rect->AnchorMin().x;
    // Anchors at 0.7 and 1.0 give a width of 0.3, so on a screen 1920 pixels wide the panel ends
    // at -1152. The default elastic ease overshoots that position before settling on it.
    rect->SetAnchoredPosition(
        {-2.0f * width * static_cast<float>(engine::Screen::width()) * engine::Ease01(HideUiEase, t), 0.0f});
}

void MissionsController::StartUiAnimation() {
    _isAnimatingUiPosition = true;
    _animateUiPositionTimer = 0.0f;
}

// Stops the slide as well as moving the panel back, since the next Update would otherwise move it
// out again.
void MissionsController::ResetUiPosition() {
    _isAnimatingUiPosition = false;
    engine::SceneObject* panel = MissionsUI.Get();
    if (auto* rect = panel != nullptr ? panel->GetComponent<engine::RectTransform>() : nullptr)
        rect->SetAnchoredPosition({0, 0});
}

void MissionsController::NotifyTimeFailed() {
    for (std::size_t i = 0; i < _missionUIs.size() && i < _missionTypes.size(); ++i) {
        if (_missionTypes[i] == Mission::None) continue;
        if (MissionUI* row = _missionUIs[i].Get()) row->SetGameFailed();
    }
}

void MissionsController::NotifyFinalState() {
    for (std::size_t i = 0; i < _missionUIs.size() && i < _missionTypes.size(); ++i) {
        if (_missionTypes[i] == Mission::None) continue;
        if (MissionUI* row = _missionUIs[i].Get()) row->SetFinalState();
    }
}

void MissionsController::OnGameFinished() {
    if (!_isSecondRoundOn) return;
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    const bool victory = level->GameResult() == GameResult::Victory;
    // A run that ended without reaching the goal leaves the row marks and colours as they were and
    // only shows the failed banner.
    if (victory || level->IsGoalReached()) {
        NotifyFinalState();
        const float left = Metres(level->Missions().OneStarTime) - level->GameTime();
        // Without a victory the time decides: a one-star time of 30 s and a run of 32 s leave -2,
        // which gives FailColor, while 28 s gives NeutralColor.
        SetColor(victory ? WinColor : left >= 0.0f ? NeutralColor : FailColor);
    }
    if (engine::SceneObject* banner = GameWonUI.Get()) banner->SetActive(victory);
    if (engine::SceneObject* banner = GameFailedUI.Get()) banner->SetActive(!victory);
    if (victory) {
        // Replaces a win sequence that is still waiting, so the panel doesn't slide and hand over
        // twice.
        if (winRoutineRunning_) StopRoutine(winRoutine_);
        winRoutine_ = StartRoutine(WinRoutine());
    }
}

engine::Routine MissionsController::WinRoutine() {
    winRoutineRunning_ = true;
    co_await WaitSeconds(GameWonUiDelay);
    StartUiAnimation();
    // Update moves the panel only while _isSecondRoundOn is set, so OnDataReset has to wait until
    // the slide has had its time.
    co_await WaitSeconds(AnimateUiTime);
    winRoutineRunning_ = false;
    OnDataReset();
    if (GameUI* hud = GameUI::Instance()) hud->ShowGameWonOnSecondRound();
}

void MissionsController::OnCheckpoint() {
    if (engine::SceneObject* banner = GameWonUI.Get()) banner->SetActive(false);
    if (engine::SceneObject* banner = GameFailedUI.Get()) banner->SetActive(false);
}

// Clearing the flag makes Update, OnFlipDone and OnGameFinished return early until OnLevelLoaded
// sets it again. The banners are not touched here.
void MissionsController::OnDataReset() {
    _isSecondRoundOn = false;
    if (engine::SceneObject* panel = MissionsUI.Get()) panel->SetActive(false);
}

void MissionsController::SetColor(engine::Color color) {
    for (const engine::Ref<engine::Text>& t : ChangeColorTextes) {
        if (engine::Text* text = t.Get()) text->color = color;
    }
    for (const engine::Ref<engine::Image>& i : ChangeColorImages) {
        if (engine::Image* image = i.Get()) image->color = color;
    }
}

// Lists every goal, including those without a row; a flip goal that isn't set reads as "0/0" until
// such a flip is done.
void MissionsController::UpdateDebug() {
    engine::Text* debug = DebugText.Get();
    const LevelController* level = LevelController::Instance();
    if (debug == nullptr || level == nullptr) return;
    const Goals g = ReadGoals();
    auto pair = [](int done, int goal) { return std::to_string(done) + "/" + std::to_string(goal); };
    debug->text = "Frontflips:" + pair(level->NumberOfFrontflipsDone(), g.front) + "\n" +
                  "Backflips:" + pair(level->NumberOfBackflipsDone(), g.back) + "\n" +
                  "Doubleflips:" + pair(level->NumberOfDoubleflipsDone(), g.doubles) + "\n" +
                  "Tripleflips:" + pair(level->NumberOfTripleflipsDone(), g.triples) + "\n" +
                  "Wheelie:" + engine::FormatFixed(level->WheelieDistance(), 1) + "/" +
                  engine::FormatFixed(g.wheelie, 1);
}

REFLECT(MissionsController, FIELD(MissionsUI), FIELD(GameWonUI), FIELD(GameFailedUI), FIELD(MissionSprites),
        FIELD(TimeLeftText), FIELD(DebugText), FIELD(TimeLeftFillImage), FIELD(ChangeColorTextes),
        FIELD(ChangeColorImages), FIELD(WinColor), FIELD(FailColor), FIELD(NeutralColor),
        FIELD(GameWonUiDelay), FIELD(AnimateUiTime), FIELD(HideUiEase), METHOD(OnLevelLoaded),
        METHOD(OnDataReset), METHOD(OnGameFinished), METHOD(OnCheckpoint), METHOD(SetupMissions),
        METHOD(NotifyTimeFailed), METHOD(NotifyFinalState), METHOD(UpdateDebug), METHOD(ResetUiPosition),
        METHOD(StartUiAnimation));
