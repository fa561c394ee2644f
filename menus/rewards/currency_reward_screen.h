#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// A pop-up of coins or gems received, made from a template for every reward; it goes when it closes.
class CurrencyRewardScreen : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> CurrencyAmountText;
    engine::Ref<engine::Animator> OwnAnimator;

    void SetAmountOfCurrency(int amount);
    void OnSkipToEndPressed();
    void CloseScreen();

protected:
    void OnDisable() override;
};
