#pragma once

#include <filesystem>
#include <vector>

namespace services {
class ServiceHub;
}

// The game's one set of outside-service clients (database, functions, cloud save), made on first start
// from "services.json" in the data folder or, without one there, in content/services; without either
// every service is the embedded one in the data folder, the database filled with the tournament's bundled
// drives and profiles (online/tournament/tournament_seed.h). The clients' callbacks run at the start of each
// engine frame (a queue drain added to the running engine). Main thread only.
class OnlineServices {
public:
    // The clients; null before Start.
    static services::ServiceHub* Hub();
    // Makes the clients unless they exist; the drain joins the running engine either way.
    static services::ServiceHub& Start();
    // Ends the clients (pending callbacks are dropped); a later Start makes new ones for the data folder
    // of that moment.
    static void Shutdown();

    // Where the settings and the simulated providers' configurations are looked for, in order.
    static std::vector<std::filesystem::path> SettingsFolders();
    // Runs the clients' waiting callbacks now (the engine frame does it otherwise).
    static void Drain();
    // Adds the drain to the running engine unless it has one.
    static void AttachToEngine();
};
