#pragma once

// Lets REFLECT (see reflection.h) name private members: put `REFLECT_ACCESS;` in the class body.
// Included by component.h, so every component header has it.

namespace engine::detail {
template <class T>
struct Reflect;
}  // namespace engine::detail

#define REFLECT_ACCESS \
    template <class>   \
    friend struct ::engine::detail::Reflect
