#pragma once

// The installed implementation of a hook interface: a lower folder owns the interface (with inert
// virtual defaults) and a higher one installs itself into it. Until something is installed, and after it
// is removed, the interface's own defaults answer.
//
//   class LevelHooks : public HookSlot<LevelHooks> { public: virtual bool IsTestMode() const; ... };
//   LevelHooks::Set(&mine); LevelHooks::Current().IsTestMode(); LevelHooks::Remove(&mine);
template <class Hooks>
class HookSlot {
public:
    static Hooks& Current() { return *Installed(); }

    // Installs hooks (not owned; they must outlive their installation); nullptr restores the default.
    static void Set(Hooks* hooks) { Installed() = hooks != nullptr ? hooks : &Inert(); }

    // Restores the default when hooks is the one installed.
    static void Remove(const Hooks* hooks) {
        if (Installed() == hooks) Set(nullptr);
    }

    static bool IsInstalled(const Hooks* hooks) { return Installed() == hooks; }

private:
    static Hooks& Inert() {
        static Hooks inert;
        return inert;
    }
    static Hooks*& Installed() {
        static Hooks* current = &Inert();
        return current;
    }
};
