#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/ramp_data.h"
#include "engine/render/render_fields.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"
#include "level/icreatable.h"

namespace engine {
class SceneObject;
}

// A decorative fence rebuilt each time it is enabled: one see-through panel along the forward direction,
// and optional steel tubes along its top and bottom edges, diagonal crosses or vertical posts just beside
// its left face. Scenery only: it has no colliders.
class ChainLinkFence : public engine::Behaviour, public ICreatable {
    REFLECT_ACCESS;

public:
    bool IsCreated() const override { return isCreated_; }
    void SetIsCreated(bool value) override { isCreated_ = value; }

    engine::AssetRef<RampData> RampDataTemplate;  // the pole materials; the shipped catalogue when not set
    std::shared_ptr<engine::Material> FenceMaterial;
    float Length = 10.0f;  // along forward
    float Height = 5.0f;   // along up
    float Tiling = 1.0f;   // texture repeats per world unit, both ways
    bool CreatePoles = true;
    bool CreateTopPole = false;
    bool CreateBottomPole = false;
    bool CreateCrossPoles = false;  // crosses instead of the vertical posts
    int NumberOfPoles = 3;          // evenly spaced, ends included
    int NumberOfCrosses = 3;
    float PoleWidth = 0.4f;
    float ExtraPoleHeight = 0.0f;  // how far posts reach above the panel
    RampData::MaterialType PoleMaterial = RampData::MaterialType::OverrideMaterial;  // a plain index

    void CreateFence();
    void Create() { CreateFence(); }
    // One tube from start to end: a box built along +z, turned to look along end - start with upDirection
    // as its up and placed at start.
    engine::SceneObject& SpawnCube(engine::Vector3 start, engine::Vector3 end, engine::Vector3 upDirection,
                                   float xScale, float yScale, bool drawEnds = false, float uvScale = 1.0f);
    const std::vector<std::shared_ptr<engine::Mesh>>& CreatedMeshes() const { return _createdMeshes; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::Material> PoleMaterialOfCatalogue();

    bool isCreated_ = false;
    std::shared_ptr<RampData> rampData_;
    std::vector<std::shared_ptr<engine::Mesh>> _createdMeshes;
};
