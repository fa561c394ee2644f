#pragma once

#include <string>

// A statistic for the statistics function, sent as one JSON object with these keys in this order.
struct DataPacketToFirebaseStatistics {
    std::string eventname;
    std::string paramname;
    std::string version;
    bool unique = false;
    bool istracked = false;  // firstparamname is not empty
    std::string firstparamname;

    // {"eventname":...,"paramname":...,"version":...,"unique":...,"istracked":...,"firstparamname":...}
    std::string ToJson() const;
};
