/*
 * Copies a level's fog, camera and ambient settings into the global render settings and the main
 * camera, at Start and again whenever a checkpoint is activated. That second pass overwrites what
 * a fog zone had set, so FogChanger is asked right afterwards to put back the fog of the zone the
 * bike stands in. The zone has to come last, or the level's general fog would win.
 */
#include "level/sky/fog_parameters.h"

#include "bike/camera_controller.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "level/level_controller.h"
#include "level/sky/fog_changer.h"

using engine::RenderSettings;

void FogParameters::Start() {
    setTheParameters();
    if (LevelController* level = LevelController::Instance()) {
        subscriptions_.push_back(level->OnCheckpointActivated.SubscribeScoped([this] {
            setTheParameters();
            // A zone holding the respawned bike keeps its own fog, whichever of us hears the respawn first.
            FogChanger::ApplyFogWhereTheBikeIs();
        }));
    }
}

void FogParameters::setTheParameters() {
    RenderSettings::fog = isFogEnabled;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogmode;
    // Only the values the chosen mode uses are written: in an exponential mode the start and end
    // distances keep what they had, and in linear mode the density does.
    if (fogmode == engine::FogMode::Linear) {
        RenderSettings::fogStartDistance = startDistance;
        RenderSettings::fogEndDistance = endDistance;
    } else {
        RenderSettings::fogDensity = fogdensity;
    }
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->backgroundColor = fogColor;
        // The field-of-view range is set only if the main camera's own object carries the
        // controller; the background colour does not depend on that.
        if (CameraController* controller = camera->GetComponent<CameraController>()) {
            controller->MinFov = maincamera_minFOV;
            controller->MaxFov = maincamera_maxFOV;
            controller->SpeedToReachMaxFovKMH = maincamera_maxFOV_speed;
        }
    }
    if (useDefinedEnvColors) SetLightColor();
}

void FogParameters::SetLightColor() {
    engine::SceneObject* light = engine::Find("Directional Light");
    // The light serves only as a condition: without it the ambient colours stay as they are, and
    // with it none of its own properties change.
    if (light == nullptr) return;
    // Has to come before the three writes below, which replace the colours it records.
    SaveOriginalLightColors(light);
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientEquatorColor = ambientEquatorColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
}

void FogParameters::SaveOriginalLightColors(engine::SceneObject* /*dirLight*/) {
    // SetLightColor runs again after each respawn; without this guard the second run would record
    // the level's own colours as the originals.
    if (hasSavedOriginals) return;
    hasSavedOriginals = true;
    orig_ambientSkyColor = RenderSettings::ambientSkyColor;
    orig_ambientEquatorColor = RenderSettings::ambientEquatorColor;
    orig_ambientGroundColor = RenderSettings::ambientGroundColor;
}

REFLECT(FogParameters, FIELD(isFogEnabled), FIELD(fogColor), FIELD(startDistance), FIELD(endDistance),
        FIELD(fogmode), FIELD(fogdensity), FIELD(useDefinedEnvColors), FIELD(maincamera_minFOV),
        FIELD(maincamera_maxFOV), FIELD(maincamera_maxFOV_speed), FIELD(ambientSkyColor),
        FIELD(ambientEquatorColor), FIELD(ambientGroundColor), METHOD(setTheParameters),
        METHOD(SetLightColor), METHOD(RestoreOriginalLightColors));
