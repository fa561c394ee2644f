#include "level/game_ui.h"

#include "engine/input/input.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "level/level_controller.h"

using engine::Input;
using engine::KeyCode;

namespace {
engine::Ref<GameUI>& InstanceSlot() {
    static engine::Ref<GameUI> instance;
    return instance;
}
}  // namespace

GameUI* GameUI::Instance() {
    return InstanceSlot().Get();
}

void GameUI::Awake() {
    InstanceSlot().Reset(this);
}

void GameUI::OnDestroy() {
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
}

void GameUI::Start() {
    if (LevelController* level = LevelController::Instance()) {
        checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] { ClearInput(); });
        resetSubscription_ = level->OnDataReset.SubscribeScoped([this] { ClearInput(); });
    }
}

bool GameUI::IsJumpDown() {
    const bool was = isJumpDown_;
    isJumpDown_ = false;
    return was;
}

bool GameUI::WasGasDownedThisFrame() const {
    return isGasDown_ && frameNumberWhenGasDown_ == engine::Time::frameCount();
}
bool GameUI::WasBrakeDownedThisFrame() const {
    return isBrakeDown_ && frameNumberWhenBrakeDown_ == engine::Time::frameCount();
}
bool GameUI::WasFlipForwardDownedThisFrame() const {
    return isFlipForwardDown_ && frameNumberWhenFlipForwardDown_ == engine::Time::frameCount();
}
bool GameUI::WasFlipBackwardDownedThisFrame() const {
    return isFlipBackwardDown_ && frameNumberWhenFlipBackwardDown_ == engine::Time::frameCount();
}

namespace {
// A press from released stamps the frame; a repeated press keeps the first stamp.
void Press(bool& flag, int& frame) {
    if (!flag) frame = engine::Time::frameCount();
    flag = true;
}
}  // namespace

void GameUI::OnGasDown() {
    Press(isGasDown_, frameNumberWhenGasDown_);
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnGasUp() {
    isGasDown_ = false;
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnBrakeDown() {
    Press(isBrakeDown_, frameNumberWhenBrakeDown_);
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnBrakeUp() {
    isBrakeDown_ = false;
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnFlipForwardDown() {
    Press(isFlipForwardDown_, frameNumberWhenFlipForwardDown_);
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnFlipForwardUp() {
    isFlipForwardDown_ = false;
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnFlipBackwardDown() {
    Press(isFlipBackwardDown_, frameNumberWhenFlipBackwardDown_);
    OnPlayerInputChanged.Invoke();
}
void GameUI::OnFlipBackwardUp() {
    isFlipBackwardDown_ = false;
    OnPlayerInputChanged.Invoke();
}

void GameUI::OnJumpDown() {
    if (isJumpCooldownOn_) return;
    HasJumped = true;
    isJumpDown_ = true;
    isJumpCooldownOn_ = true;
    jumpCooldownTimer_ = JumpCooldownTime;
    OnJumpPressed.Invoke();
}

void GameUI::OnTrickDone(float amount, TrickTypes type) {
    if (amount <= 0.0f) return;
    const int i = static_cast<int>(type);
    if (i >= 0 && i < 4) trickAmounts_[i] += amount;
}

void GameUI::OnTrickEnded() {}

void GameUI::ClearInput() {
    HasJumped = false;
    isGasDown_ = isBrakeDown_ = isFlipForwardDown_ = isFlipBackwardDown_ = false;
}

void GameUI::KeyboardStep() {
    struct Binding {
        KeyCode a, b;
        void (GameUI::*down)();
        void (GameUI::*up)();
    };
    static constexpr Binding kBindings[] = {
        {KeyCode::W, KeyCode::UpArrow, &GameUI::OnGasDown, &GameUI::OnGasUp},
        {KeyCode::S, KeyCode::DownArrow, &GameUI::OnBrakeDown, &GameUI::OnBrakeUp},
        {KeyCode::D, KeyCode::RightArrow, &GameUI::OnFlipForwardDown, &GameUI::OnFlipForwardUp},
        {KeyCode::A, KeyCode::LeftArrow, &GameUI::OnFlipBackwardDown, &GameUI::OnFlipBackwardUp},
    };
    for (const Binding& k : kBindings) {
        if (Input::GetKeyDown(k.a) || Input::GetKeyDown(k.b)) (this->*k.down)();
        if (Input::GetKeyUp(k.a) || Input::GetKeyUp(k.b)) (this->*k.up)();
    }
    if (Input::GetKeyDown(KeyCode::Space)) OnJumpDown();
}

void GameUI::Update() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr || level->GameState() == GameState::Null || level->PlayerBike() == nullptr) return;
    KeyboardStep();
    if (isJumpCooldownOn_) {
        jumpCooldownTimer_ -= engine::Time::deltaTime();
        if (jumpCooldownTimer_ < 0.0f) isJumpCooldownOn_ = false;
    }
}

REFLECT(GameUI, FIELD(JumpCooldownTime), METHOD(OnGasDown), METHOD(OnGasUp), METHOD(OnBrakeDown),
        METHOD(OnBrakeUp), METHOD(OnFlipForwardDown), METHOD(OnFlipForwardUp), METHOD(OnFlipBackwardDown),
        METHOD(OnFlipBackwardUp), METHOD(OnJumpDown), METHOD(OnJumpUp));
