#pragma once

#include <string>

// A statistic waiting to be sent; the database client queues these while the client is not initialised.
struct DataPacketToFirebaseStatistics {
    std::string eventName;
    std::string paramName;
    bool isUnique = false;
    std::string firstParam;
};
