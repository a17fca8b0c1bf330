/*
 * Tallies the particles of the active scene's particle systems, once in a total and once under
 * their colour's hex string, so the colour counts add up to the total.
 */
#include "app/ParticlesDump.h"

#include <cstddef>
#include <map>
#include <string>

#include "app/HexColor.h"
#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

namespace vellix {

using nlohmann::json;

json ParticlesDump::Capture() {
    std::size_t count = 0;
    std::map<std::string, std::size_t> byColor;
    for (const platform::ParticleSystem* system :
         platform::Engine::Current().ActiveScene().FindAll<platform::ParticleSystem>()) {
        for (const platform::ParticleSystem::Particle& particle : system->Particles()) {
            ++count;
            // A new colour starts at zero; colours differing only in alpha share an entry.
            ++byColor[HexColor(particle.color)];
        }
    }
    json colors = json::object();
    for (const auto& [color, particles] : byColor) colors[color] = particles;
    return {{"particles", {{"count", count}, {"colors", colors}}}};
}

}  // namespace vellix
