#pragma once

#include "engine/scene/behaviour.h"

// While enabled, every virtual camera takes this object's up axis as up (a tilted stretch of level).
class OverrideWorldUp : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};
