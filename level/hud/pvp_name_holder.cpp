/*
 * Writes one rider's name, flag and race time into the widgets of a versus panel. Profiles and
 * plain names both go through SetNameAndFlag, and times arrive already formatted, usually by
 * TimeText. Missing widgets are skipped, so a panel may lack some of them.
 */
#include "level/hud/pvp_name_holder.h"

#include "core/catalogues/game_data.h"
#include "core/helpers/helpers.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// A rider without a flag is looked up under the empty id. Without the game data there is no
// picture at all.
std::shared_ptr<engine::Sprite> FlagSprite(const std::optional<std::string>& flag) {
    const GameData* data = GameData::Instance();
    if (data == nullptr) return nullptr;
    return engine::Sprite::LoadPicture(data->GetFlagSprite(flag.value_or("")), "flag picture");
}

// The object shown with the time: the text's parent, or the text itself at the top.
engine::SceneObject* TimeHolder(engine::Text& time) {
    // Hiding the parent takes whatever else sits beside the text in that object along with it.
    engine::Transform* parent = time.transform().Parent();
    return parent != nullptr ? &parent->gameObject() : &time.gameObject();
}

}  // namespace

std::string PvpNameHolder::TimeText(float seconds) {
    return Helpers::FormatRaceTime(seconds, 2) + Helpers::GetStringInSmallerSizeByPercent(50, "s");
}

void PvpNameHolder::SetNameAndFlag(const std::string& name, const std::optional<std::string>& flag) {
    if (engine::Text* text = Name.Get()) {
        // Rich text is turned off because the name is free text: markup typed into it then shows
        // as plain characters.
        text->supportRichText = false;
        text->text = name;
    }
    // The sprite is assigned even when it is null, so a previous rider's flag does not remain.
    if (engine::Image* image = FlagImage.Get()) image->sprite = FlagSprite(flag);
}

void PvpNameHolder::SetProfile(const PlayerProfile& profile) {
    SetNameAndFlag(profile.Name.value_or(""), profile.Flag);
}

// The text is written even when enable is false. The holder is switched only when its own flag
// differs.
void PvpNameHolder::SetTime(const std::string& time, bool enable) {
    engine::Text* text = Time.Get();
    if (text == nullptr) return;
    text->text = time;
    engine::SceneObject* holder = TimeHolder(*text);
    if (holder->activeSelf() != enable) holder->SetActive(enable);
}

void PvpNameHolder::DisableTimes() {
    if (engine::Text* text = Time.Get()) {
        engine::SceneObject* holder = TimeHolder(*text);
        if (holder->activeSelf()) holder->SetActive(false);
    }
}

REFLECT(PvpNameHolder, FIELD(Name), FIELD(Time), FIELD(FlagImage));
