/*
 * Draws a scene into an image in a fixed order of passes: meshes, particle bursts, world labels,
 * then the screen-space UI. RenderInto starts the canvas and settles the near and far planes and
 * the view-projection matrix that the first three passes rely on, so they can't run before it.
 * Opaque triangles go straight to the canvas, while translucent ones wait in a list until all
 * meshes are done. The lists and scratch vectors are members reused from call to call, so one
 * instance can't render on two threads at once.
 */
#include "engine/render/SceneRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr int kBurstDots = 24;

// Clamps and rounds to the nearest byte: 0.5 gives 127.5 and so 128, and 2.0 gives 255.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v >= 1 ? 255 : static_cast<uint8_t>(std::lround(v * 255.0f));
}

// The shade scales the colour but not alpha, so a face turned from the light gets darker, not more
// transparent.
Rgba8 ToBytes(Color c, float shade = 1) {
    return {ToByte(c.r * shade), ToByte(c.g * shade), ToByte(c.b * shade), ToByte(c.a)};
}

Vector4 ToClip(const Matrix4x4& m, Vector3 p) { return m.Multiply({p.x, p.y, p.z, 1}); }

// A text laid out by a RectTransform under a canvas belongs to the screen-space UI.
bool IsScreenSpace(const Text& text) {
    return text.GetComponent<RectTransform>() && text.gameObject().GetComponentInParent<Canvas>();
}

// The renderer's own material wins, then the first non-null entry of its public list, which can be
// filled without SetMaterial. The pointer is borrowed from the renderer; null means there is no
// material, and the mesh is drawn white.
const Material* MaterialOf(const MeshRenderer& renderer) {
    if (renderer.material()) return renderer.material().get();
    for (const MaterialPtr& m : renderer.materials)
        if (m) return m.get();
    return nullptr;
}

// Sorts like std::stable_sort, without the scratch buffer that allocates on every call: the
// position breaks ties. An already ordered list (the usual case) is left as it is.
template <class T, class Less>
void StableOrder(std::vector<T>& items, Less less) {
    if (std::is_sorted(items.begin(), items.end(), less)) return;
    std::vector<std::pair<T, size_t>> keyed;
    keyed.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) keyed.emplace_back(items[i], i);
    // Neither item being less than the other means a tie, which the starting index decides: orders
    // 1, 0, 0 become 0, 0, 1 with the two zeros as they were.
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (less(a.first, b.first)) return true;
        if (less(b.first, a.first)) return false;
        return a.second < b.second;
    });
    for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].first;
}

}  // namespace

SceneRasterizer::SceneRasterizer() : SceneRasterizer(Options{}) {}

// Normalizing once here lets DrawMeshes use the dot product with a face normal as the cosine; the
// vector points towards the light. Capping the bias below 1 keeps the divisor 1 - depthBias of
// particles and labels above zero.
SceneRasterizer::SceneRasterizer(Options options)
    : options_(std::move(options)), ui_(options_.fontPath) {
    options_.lightDirection = options_.lightDirection.Normalized();
    options_.depthBias = std::clamp(options_.depthBias, 0.0f, 0.99f);
}

RasterImage SceneRasterizer::Render(const Runtime& runtime, const Camera& camera, int width,
                                    int height) {
    RasterImage image;
    stats_ = {};
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return image;
    image.Resize(width, height);
    RenderInto(runtime, camera, image);
    return image;
}

// Draws at the size the target already states. A size outside 1..kMaxSide returns before the
// target or the canvas is touched, with the statistics already cleared.
void SceneRasterizer::RenderInto(const Runtime& runtime, const Camera& camera,
                                 RasterImage& target) {
    stats_ = {};
    if (target.width <= 0 || target.height <= 0 || target.width > kMaxSide ||
        target.height > kMaxSide)
        return;
    target.Resize(target.width, target.height);
    canvas_.Begin(target, ToBytes(camera.backgroundColor));

    // Camera values are scene data: keep them within what a projection can use.
    const float fov =
        std::isfinite(camera.fieldOfView) ? std::clamp(camera.fieldOfView, 1.0f, 179.0f) : 60.0f;
    // NaN fails the comparison, so it falls back to 0.01 just as zero and negative values do.
    nearPlane_ = camera.nearClipPlane > 1e-5f && std::isfinite(camera.nearClipPlane)
                     ? camera.nearClipPlane
                     : 0.01f;
    // Far stays at least twice near so the depth range can't collapse: near 1 with far 0.5 gives
    // far 2. An infinite or NaN far plane becomes a million times near.
    farPlane_ = std::isfinite(camera.farClipPlane) ? std::max(camera.farClipPlane, nearPlane_ * 2)
                                                   : nearPlane_ * 1e6f;
    // Taken from the target, not from the camera's pixelWidth and pixelHeight, so the picture
    // isn't stretched when the two sizes differ. This and the limits above are why
    // Camera::projectionMatrix isn't used.
    const float aspect = static_cast<float>(target.width) / static_cast<float>(target.height);
    const Matrix4x4 viewProjection =
        Matrix4x4::Perspective(fov, aspect, nearPlane_, farPlane_) * camera.worldToCameraMatrix();

    DrawMeshes(runtime, viewProjection, camera.transform().position());
    DrawParticles(runtime, viewProjection);
    DrawLabels(runtime, viewProjection);
    ui_.Draw(runtime, canvas_);
    stats_.uiNodes = ui_.LastStats().nodes;
}

void SceneRasterizer::DrawMeshes(const Runtime& runtime, const Matrix4x4& viewProjection,
                                 Vector3 eye) {
    std::vector<MeshRenderer*> renderers = runtime.FindObjectsOfType<MeshRenderer>();
    // Ties keep the order in which the runtime lists the renderers, which also fixes the sequence
    // numbers handed out to translucent triangles.
    StableOrder(renderers, [](const MeshRenderer* a, const MeshRenderer* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    translucent_.clear();
    int sequence = 0;
    for (const MeshRenderer* renderer : renderers) {
        if (!renderer->enabled()) continue;
        const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        const Mesh& mesh = *filter->mesh;
        const Material* material = MaterialOf(*renderer);
        const Color base = material ? material->BaseColor() : Color::White();
        const uint8_t alpha = ToByte(base.a);
        // An alpha below about 0.002 rounds to 0 and would leave no mark, so the mesh is skipped
        // before it is transformed or counted.
        if (alpha == 0 || mesh.triangles.size() < 3) continue;

        const Matrix4x4 model = renderer->transform().localToWorldMatrix();
        const Matrix4x4 modelViewProjection = viewProjection * model;
        // World positions serve shading and cutting; clip positions serve the triangles drawn
        // whole.
        worldScratch_.resize(mesh.vertices.size());
        clipScratch_.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            worldScratch_[i] = model.MultiplyPoint3x4(mesh.vertices[i]);
            clipScratch_[i] = ToClip(modelViewProjection, mesh.vertices[i]);
        }
        // Signed distances to the clip plane, measured in the clip space's own coordinates so
        // any scale or shear of that transform cuts exactly where its local plane lies.
        const Transform* clipSpace = renderer->clipSpace.Get();
        // With normal (0,0,1) and offset 2, a point at local z = 5 gets 3 and is kept, and one at
        // z = 1 gets -1 and is cut. Without a clip space the vector may hold an earlier mesh's
        // distances, so it must not be read then.
        if (clipSpace) {
            const Matrix4x4 toClipSpace = clipSpace->worldToLocalMatrix();
            sideScratch_.resize(mesh.vertices.size());
            for (size_t i = 0; i < mesh.vertices.size(); ++i)
                sideScratch_[i] =
                    Vector3::Dot(renderer->clipNormal, toClipSpace.MultiplyPoint3x4(worldScratch_[i])) -
                    renderer->clipOffset;
        }
        ++stats_.meshes;

        const auto count = static_cast<int64_t>(mesh.vertices.size());
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const int64_t ia = mesh.triangles[t], ib = mesh.triangles[t + 1],
                          ic = mesh.triangles[t + 2];
            // A bad index drops its own triangle and leaves the rest of the mesh drawn.
            if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
            const size_t v[3] = {static_cast<size_t>(ia), static_cast<size_t>(ib),
                                 static_cast<size_t>(ic)};
            if (clipSpace && sideScratch_[v[0]] < 0 && sideScratch_[v[1]] < 0 &&
                sideScratch_[v[2]] < 0)
                continue;  // wholly on the cut side
            // Counted once here, even if the cut below splits the triangle in two.
            ++stats_.triangles;

            // Flat shading from the face normal, turned towards the eye (both sides are lit).
            const Vector3 wa = worldScratch_[v[0]];
            Vector3 normal =
                Vector3::Cross(worldScratch_[v[1]] - wa, worldScratch_[v[2]] - wa).Normalized();
            const Vector3 centroid = (wa + worldScratch_[v[1]] + worldScratch_[v[2]]) / 3.0f;
            if (Vector3::Dot(normal, eye - centroid) < 0) normal = -normal;
            // With ambient 0.4 and diffuse 0.6, say, a face at 60 degrees to the light gets 0.4 +
            // 0.6 * 0.5 = 0.7.
            const float lambert = std::max(0.0f, Vector3::Dot(normal, options_.lightDirection));
            const float shade = std::min(1.0f, options_.ambient + options_.diffuse * lambert);
            Rgba8 color = ToBytes(base, shade);
            color.a = alpha;

            const bool cut = clipSpace && (sideScratch_[v[0]] < 0 || sideScratch_[v[1]] < 0 ||
                                           sideScratch_[v[2]] < 0);
            if (!cut) {
                const Vector4 clip[3] = {clipScratch_[v[0]], clipScratch_[v[1]], clipScratch_[v[2]]};
                EmitTriangle(clip, color, renderer->sortingOrder, sequence);
                continue;
            }
            // The kept side of the triangle: a triangle or a quad (two triangles).
            Vector3 kept[4];
            // Walks the three edges, keeping each corner on the kept side and adding a point where
            // an edge crosses the plane. One kept corner gives 3 points and two give 4, so four
            // slots are enough.
            int n = 0;
            for (int e = 0; e < 3; ++e) {
                const size_t from = v[e], to = v[(e + 1) % 3];
                const float df = sideScratch_[from], dt = sideScratch_[to];
                if (df >= 0) kept[n++] = worldScratch_[from];
                // Distances 3 and -1 put the crossing at 3 / 4 of the edge. The divisor can't be
                // zero, because one distance is negative and the other is not.
                if ((df >= 0) != (dt >= 0))
                    kept[n++] = worldScratch_[from] +
                                (worldScratch_[to] - worldScratch_[from]) * (df / (df - dt));
            }
            // Fans out from the first point: four points give the triangles 0, 1, 2 and 0, 2, 3.
            // The points are already in world space, hence viewProjection without the model
            // matrix.
            for (int k = 1; k + 1 < n; ++k) {
                const Vector4 clip[3] = {ToClip(viewProjection, kept[0]),
                                         ToClip(viewProjection, kept[k]),
                                         ToClip(viewProjection, kept[k + 1])};
                EmitTriangle(clip, color, renderer->sortingOrder, sequence);
            }
        }
    }

    // Back to front; at equal distance the higher sorting order goes on top.
    std::sort(translucent_.begin(), translucent_.end(),
              [](const Translucent& x, const Translucent& y) {
                  if (x.distance != y.distance) return x.distance > y.distance;
                  if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
                  // std::sort isn't stable, so the sequence number settles the remaining ties;
                  // otherwise equal triangles could swap places between frames.
                  return x.sequence < y.sequence;
              });
    for (const Translucent& tri : translucent_) canvas_.FillTriangle(tri.clip, tri.color, false);
}

void SceneRasterizer::EmitTriangle(const Vector4 (&clip)[3], Rgba8 color, int sortingOrder,
                                   int& sequence) {
    // Other triangles are queued with the mean w of their corners as the distance, so 2, 4 and 6
    // give 4. The queue is emptied at the start of DrawMeshes and drawn at its end, so a triangle
    // added later would not be drawn.
    if (color.a == 255) {
        canvas_.FillTriangle(clip, color, true);
        return;
    }
    translucent_.push_back({{clip[0], clip[1], clip[2]},
                            color,
                            (clip[0].w + clip[1].w + clip[2].w) / 3.0f,
                            sortingOrder,
                            sequence++});
}

void SceneRasterizer::DrawParticles(const Runtime& runtime, const Matrix4x4& viewProjection) {
    const float w = static_cast<float>(canvas_.width()), h = static_cast<float>(canvas_.height());
    // A radius of 2.5 pixels at height 720 that scales with the image: height 1440 gives 5, and
    // small images stop at 1.
    const float dotRadius = std::max(1.0f, 2.5f * h / 720.0f);
    for (const ParticleSystem* system : runtime.FindObjectsOfType<ParticleSystem>()) {
        if (!system->enabled() || !system->isPlaying()) continue;
        ++stats_.particleSystems;
        const float progress =
            system->duration > 0
                ? std::clamp(static_cast<float>(system->timeSincePlay() / system->duration), 0.0f,
                             1.0f)
                : 0.0f;
        Rgba8 color = ToBytes(system->startColor);
        // Fades to 40% of the starting alpha, not to nothing; the burst then vanishes when
        // isPlaying turns false.
        color.a = ToByte(system->startColor.a * (1.0f - 0.6f * progress));
        const Vector3 centre = system->transform().position();
        // A fixed spread of directions (a Fibonacci sphere), growing with the time since Play.
        for (int i = 0; i < kBurstDots; ++i) {
            // Heights step evenly from near 1 down to near -1; with 24 dots the first is 1 - 1 /
            // 24, about 0.958. The ring is the unit sphere's radius at that height.
            const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / kBurstDots;
            const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
            const float angle = static_cast<float>(i) * 2.3999632f;
            const Vector3 direction{std::cos(angle) * ring, y, std::sin(angle) * ring};
            // Varies the reach between 0.6 and 1 from the index alone, so no random state is
            // needed and a burst looks the same each time: dot 1 gets about 0.847.
            const float spread = 0.6f + 0.4f * std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
            const float reach = options_.particleRadius * (0.3f + 0.7f * progress) * spread;
            const Vector4 clip = ToClip(viewProjection, centre + direction * reach);
            // Negated so that a NaN w is skipped as well. Past this line w is at least the near
            // plane, which is positive, so the divisions below are defined.
            if (!(clip.w >= nearPlane_) || clip.w > farPlane_) continue;
            const float sx = (clip.x / clip.w + 1) * 0.5f * w;
            // Flips y, as rows count from the top here: a ratio of 1 lands on row 0.
            // Camera::WorldToScreenPoint counts from the bottom instead.
            const float sy = (1 - clip.y / clip.w) * 0.5f * h;
            // The bias makes the dot count as slightly nearer than it is: with 0.02, a dot at
            // distance 10 is passed as if at 9.8.
            canvas_.FillDisc(sx, sy, dotRadius, color,
                             1.0f / (clip.w * (1.0f - options_.depthBias)));
        }
    }
}

void SceneRasterizer::DrawLabels(const Runtime& runtime, const Matrix4x4& viewProjection) {
    const float w = static_cast<float>(canvas_.width()), h = static_cast<float>(canvas_.height());
    // The entries point at the runtime's Text objects without owning them, so the list is rebuilt
    // on each call and must not be used after it.
    labels_.clear();
    for (const Text* text : runtime.FindObjectsOfType<Text>()) {
        if (!text->enabled() || text->text.empty() || !(text->fontSize > 0)) continue;
        if (IsScreenSpace(*text)) continue;  // drawn by the UI pass
        const Vector4 clip = ToClip(viewProjection, text->transform().position());
        if (!(clip.w >= nearPlane_) || clip.w > farPlane_) continue;  // behind the camera
        labels_.push_back(
            {text, (clip.x / clip.w + 1) * 0.5f * w, (1 - clip.y / clip.w) * 0.5f * h, clip.w});
    }
    // The font is looked for only once a label is due, so a scene without world labels never loads
    // it or logs the warning.
    if (labels_.empty() || !EnsureFont()) return;
    // Far labels first, so a nearer one overlapping it stays readable.
    StableOrder(labels_, [](const Label& a, const Label& b) { return a.distance > b.distance; });
    for (const Label& label : labels_) {
        // Applies the same bias as for particles. With the option off, 0 takes the place of the
        // inverse distance, a value no label gathered above would give.
        const float maxInvDist =
            options_.depthTestLabels ? 1.0f / (label.distance * (1.0f - options_.depthBias)) : 0.0f;
        // Font sizes refer to an image 720 pixels high, so size 24 is drawn at 36 when the height
        // is 1080.
        font_.DrawCentered(canvas_, label.text->text, label.x, label.y,
                           label.text->fontSize * h / 720.0f, ToBytes(label.text->color),
                           maxInvDist);
        ++stats_.labels;
    }
}

// Tries once for each rasterizer. The flag is set before the attempt, so a failure is remembered
// too and the search and its warning aren't repeated every frame.
bool SceneRasterizer::EnsureFont() {
    if (fontTried_) return font_.Loaded();
    fontTried_ = true;
    const std::filesystem::path path =
        options_.fontPath.empty() ? LabelFont::FindDefault() : options_.fontPath;
    // This text stands when no path was found; Load gets the string so that it can put its own
    // reason there.
    std::string error = "no label font found (install fonts-dejavu-core)";
    if (!path.empty() && font_.Load(path, &error)) return true;
    Log::Warning(error + "; world labels are not drawn");
    return false;
}

}  // namespace engine
