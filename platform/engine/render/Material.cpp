/*
 * Looks properties up by name in one map per value type and answers a missing name with a fixed
 * default, so a getter's result alone can't tell an unset property from one set to that default.
 */
#include "engine/render/Material.h"

namespace engine {

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::Clear() : it->second;
}

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& p) const {
    auto it = vectors_.find(p);
    return it == vectors_.end() ? Vector4{} : it->second;
}

Texture2DPtr Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

// Searches the map itself, since a missing name must fall through to the next one, while a stored
// colour wins even when it equals GetColor's transparent default.
Color Material::BaseColor() const {
    if (auto it = colors_.find("Base_Color"); it != colors_.end()) return it->second;
    if (auto it = colors_.find("_Color"); it != colors_.end()) return it->second;
    if (auto it = colors_.find("_color"); it != colors_.end()) return it->second;
    return Color::White();
}

}  // namespace engine
