#pragma once

// A procedural builder of level geometry (ramps, stands, terrain, tracks, fences). The level loader waits,
// for a bounded time, until every active builder under the level's metadata reports its geometry built.
class ICreatable {
public:
    virtual ~ICreatable();

    // False until the builder's geometry exists.
    virtual bool IsCreated() const = 0;
    virtual void SetIsCreated(bool value) = 0;
};
