/*
 * Runs the consent exchange in two stages, each ending in a callback. RequestConsentInfoUpdate
 * only stores its callback, and Poll answers it; LoadAndShowConsentFormIfRequired then either
 * finishes at once or waits for a button to call AnswerForm. The stored preference is the single
 * source for whether advertisements may be requested.
 */
#include "online/ads/ad_consent.h"

#include "engine/app/preferences.h"
#include "engine/base/color.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "online/ads/ad_overlay.h"

AdConsent::~AdConsent() {
    // The form's buttons capture this object, so the form must not outlive it.
    if (engine::SceneObject* form = form_.Get()) engine::Destroy(*form);
}

AdConsent::Answer AdConsent::StoredAnswer() {
    const int stored = engine::Preferences::GetInt(kAnswerKey, 0);
    // Anything but 1 or 2, such as a stored 7, counts as unanswered, and the form is asked again.
    return stored == 1 || stored == 2 ? static_cast<Answer>(stored) : Answer::None;
}

void AdConsent::RequestConsentInfoUpdate(Done done) {
    pendingUpdate_ = std::move(done);
}

void AdConsent::Poll() {
    if (!pendingUpdate_) return;
    // Moved out and cleared before the call, so the callback may request another update without
    // losing it.
    Done done = std::move(*pendingUpdate_);
    pendingUpdate_.reset();
    std::optional<std::string> error;
    // With a count of 2 the first two updates fail and the third succeeds.
    if (failUpdatesLeft_ > 0) {
        --failUpdatesLeft_;
        error = "Consent information could not be updated (simulated network error)";
    }
    if (done) done(error);
}

void AdConsent::LoadAndShowConsentFormIfRequired(engine::Transform& parent, Done done) {
    if (!IsFormRequired()) {
        if (done) done(std::nullopt);
        return;
    }
    formDone_ = std::move(done);
    // An open form is reused; its answer goes to the newest callback.
    if (form_.Get() != nullptr) return;
    engine::SceneObject& form =
        ad_overlay::MakeCanvas(parent, "ConsentForm", engine::Color(0.05f, 0.05f, 0.1f, 0.92f));
    ad_overlay::AddLabel(form, "ConsentTitle", "Your privacy", 44, {0.0f, 170.0f}, {900.0f, 70.0f});
    ad_overlay::AddLabel(form, "ConsentText",
                         "Advertisements keep this game free. May our ad partners use data about this device "
                         "to choose advertisements that suit you? You can also see advertisements that are "
                         "not personalised.",
                         24, {0.0f, 40.0f}, {900.0f, 160.0f});
    ad_overlay::AddButton(form, "ConsentPersonalised", "Personalised", {-190.0f, -140.0f}, {340.0f, 80.0f},
                          [this] { AnswerForm(Answer::Personalised); });
    ad_overlay::AddButton(form, "ConsentNotPersonalised", "Not personalised", {190.0f, -140.0f},
                          {340.0f, 80.0f}, [this] { AnswerForm(Answer::NotPersonalised); });
    form_ = engine::Ref<engine::SceneObject>(&form);
}

void AdConsent::AnswerForm(Answer answer) {
    if (answer == Answer::None) return;
    // Stored before the callback runs, because the callback asks CanRequestAds, which reads this
    // preference.
    engine::Preferences::SetInt(kAnswerKey, static_cast<int>(answer));
    engine::Preferences::Save();
    if (engine::SceneObject* form = form_.Get()) engine::Destroy(*form);
    form_ = {};
    Done done = std::move(formDone_);
    formDone_ = nullptr;
    if (done) done(std::nullopt);
}
