#pragma once

#include <functional>
#include <string>

// A command the confirmation window asks the player about.
struct Confirmable {
    virtual ~Confirmable() = default;
    std::string headerText;
    std::string descriptionText;
    std::string UsedSprite;  // content path; empty for none
    bool UseSprite = false;
    bool UseResourceButton = false;  // confirm button in the resource style
    int price = 0;                   // of the resource button
};

// A confirmable that runs callBack on confirm (and declineCallBack, when set, on decline).
struct CallBackConfirmable : Confirmable {
    std::function<void()> callBack;
    std::function<void()> declineCallBack;
};
