#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The simulated consent service: an information update that answers a frame later (or fails, when the
// configuration injects failures), and its own consent form. The answer is kept in the preference
// "adConsentAnswer" (1 personalised, 2 not personalised), so the form is asked once; advertisements may
// be requested once it is answered, or at once where no consent is required.
class AdConsent {
public:
    static constexpr std::string_view kAnswerKey = "adConsentAnswer";
    enum class Answer { None = 0, Personalised = 1, NotPersonalised = 2 };
    using Done = std::function<void(const std::optional<std::string>& error)>;

    AdConsent(bool required, int failUpdates) : required_(required), failUpdatesLeft_(failUpdates) {}
    ~AdConsent();
    AdConsent(const AdConsent&) = delete;
    AdConsent& operator=(const AdConsent&) = delete;

    static Answer StoredAnswer();

    // The update answers in the next Poll; a second request while one waits replaces its callback.
    void RequestConsentInfoUpdate(Done done);
    bool CanRequestAds() const { return !required_ || StoredAnswer() != Answer::None; }
    bool IsFormRequired() const { return required_ && StoredAnswer() == Answer::None; }
    // With a form required, shows it under `parent` and calls `done` once it is answered; otherwise calls
    // `done` at once.
    void LoadAndShowConsentFormIfRequired(engine::Transform& parent, Done done);
    bool IsFormOpen() const { return form_.Get() != nullptr; }
    // The form's buttons.
    void AnswerForm(Answer answer);

    // Main thread, once per frame.
    void Poll();

private:
    bool required_;
    int failUpdatesLeft_;
    std::optional<Done> pendingUpdate_;
    Done formDone_;
    engine::Ref<engine::SceneObject> form_;
};
