#pragma once
namespace engine {

// How a rotation tween reaches its Euler target.
enum class RotateMode {
    Fast,           // shortest way to the target orientation (a 360° target is no turn)
    FastBeyond360,  // each Euler angle runs from its current value to the target, so 0 -> 720 spins
                    // twice
};

}  // namespace engine
