// Rails, sleepers and the ditch beside the track, section by section from the path's samples.
#include <algorithm>
#include <cmath>

#include "construction/box_beam.h"
#include "construction/trains/train_creator.h"
#include "construction/trains/train_data.h"

using engine::Vector2;
using engine::Vector3;

// Adds one cross-section to each rail mesh. Without forceCreate a sample needs both more than 1
// unit of distance and a TurnFrom result above 1, so straight stretches get few sections. Both are
// measured from the last section added, not the last sample, so small bends add up over skipped
// samples. messiIndex must be valid for both rail lists.
void TrainCreator::CreateTracks(Vector3 position, Vector3 up, Vector3 forward, Vector3 right,
                                bool forceCreate, int messiIndex) {
    const float distance = Vector3::Distance(position, _previousTrackPosition);
    if (!forceCreate && !(distance > 1.0f && TurnFrom(_previousTrackPosition, position, forward) > 1.0f))
        return;
    const TrackParameters& track = TrackParams();
    const float w = TrainData()->GetWidht(Train.TrainType);
    const float t = track._TrackWidth;
    // Square rail profiles outside the inner edges, open at the bottom unless closed by a fifth point.
    Vector3 b = position - right * (w / 2.0f);
    // Both rings start at their left bottom corner and go over the top to the right, so the two
    // rails have the same winding. With w 2 and t 0.1 the left ring spans -1.1 to -1 along right,
    // the other 1 to 1.1.
    std::vector<Vector3> left = {b - right * t, b - right * t + up * t, b + up * t, b};
    if (track.DrawTrackBotton) left.push_back(b - right * t);
    b = position + right * (w / 2.0f);
    std::vector<Vector3> rightRing = {b, b + up * t, b + right * t + up * t, b + right * t};
    if (track.DrawTrackBotton) rightRing.push_back(b);
    const auto at = static_cast<std::size_t>(messiIndex);
    _leftTrackMessi[at]->AddVertices(left, false, false, false, true);
    _rightTrackMessi[at]->AddVertices(rightRing, false, false, false, true);
    _previousTrackPosition = position;
}

// Places a sleeper once the sample is at least _BeamDivision, in a straight line, from the last
// one placed. The stored position moves only when a sleeper is made, so the real spacing is that
// of the first sample far enough away.
void TrainCreator::CreateBeams(Vector3 position, Vector3 up, Vector3 /*forward*/, Vector3 right,
                               bool /*forceCreate*/, int messiIndex) {
    const TrackParameters& track = TrackParams();
    if (Vector3::Distance(position, _previousTrackBeamPosition) < track._BeamDivision) return;
    // Half the sleeper's length: a width of 2, a rail of 0.1 and 0.3 extra give 1 + 0.1 + 0.3 =
    // 1.4 to each side.
    const float h =
        TrainData()->GetWidht(Train.TrainType) / 2.0f + track._TrackWidth + track._BeamExtraLength;
    // The shift follows world up, while the path's own up is passed on to orient the box.
    const Vector3 o = Vector3::up() * (track.BeamOffset - track._BeamHeight / 2.0f);
    SpawnCube(*_trackBeamMessi[static_cast<std::size_t>(messiIndex)], position + right * h + o,
              position - right * h + o, up, track._BeamWidth, track._BeamHeight, true, 1.0f, false);
    _previousTrackBeamPosition = position;
}

void TrainCreator::SpawnCube(Messi& messi, Vector3 start, Vector3 end, Vector3 upDirection, float xScale,
                             float yScale, bool drawEnds, float uvScale, bool /*cullThisUsingLOD*/) {
    AppendBoxBeam(messi, start, end, upDirection, xScale, yScale, drawEnds, uvScale);
}

// Appends one section of 2 * n vertices, n for each side of the track, and the triangles that lead
// to the following section. Sections of one mesh must share the same n, because the next section
// is found by adding 2 * n.
void TrainCreator::CreateDitch(Vector3 position, Vector3 up, Vector3 forward, Vector3 right, bool forceCreate,
                               int messiIndex) {
    if (_ditchMessi.empty()) return;
    const DitchParameters& d = Ditch;
    const float e = d.ExtraWidthNextToRailroad;
    // At least two points a side, since the loops divide by n - 1. 1.5 per metre over a width of 3
    // gives 4.5, cut to 4.
    const int n = std::max(2, static_cast<int>(d.TrianglesPerMeter * d.Width));
    const float distance = Vector3::Distance(position, _previousDitchPosition);
    if (!forceCreate &&
        !(distance >= 1.0f && TurnFrom(_previousDitchPosition, position, forward) >= d.MaxAngle))
        return;
    Messi& messi = *_ditchMessi[static_cast<std::size_t>(messiIndex)];
    const TrackParameters& track = TrackParams();
    const Vector3 lowered = position + Vector3::down() * track._BeamHeight;
    const float uvScale = d.UvScale != 0.0f ? d.UvScale : 1.0f;
    // The first section of a mesh adds no distance, so it takes over the v reached by the mesh
    // before it.
    if (!messi.Vertices.empty()) _ditchUvY += Vector3::Distance(lowered, _previousDitchPosition) / uvScale;
    _previousDitchPosition = lowered;

    const float halfGauge = TrainData()->GetWidht(Train.TrainType) / 2.0f;
    const int b = static_cast<int>(messi.Vertices.size());
    float s = 0.0f;
    auto append = [&](Vector3 vertex) {
        if (static_cast<int>(messi.Vertices.size()) > b)
            s += Vector3::Distance(vertex, messi.Vertices.back()) / uvScale;
        messi.Vertices.push_back(vertex);
        messi.Normals.push_back(up);
        messi.UVs.emplace_back(s, _ditchUvY);
    };
    // The next section's indices are written before its vertices exist. With n 4 and b 16, quad(0,
    // 1) gives 16, 24, 17 and 17, 24, 25.
    auto quad = [&](int a0, int a1) {
        // Each pair of neighbours joins the same pair of the next section.
        messi.Tris.insert(messi.Tris.end(),
                          {b + a0, b + 2 * n + a0, b + a1, b + a1, b + 2 * n + a0, b + 2 * n + a1});
    };
    // The left half from its outer edge inwards, the right half from its inner edge outwards.
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // A curve value of 1 stays at the lowered path height, 0 reaches the full Depth, and 0.25
        // gives -0.75 of it.
        const float h = std::clamp(d.Curve.Evaluate(t) - 1.0f, -1.0f, 0.0f);
        append(lowered - right * (halfGauge + e + (1.0f - t) * d.Width) + up * (h * d.Depth));
        if (i > 0) quad(i - 1, i);
    }
    // Bridges the two halves under the track; vertex n comes from the loop below.
    quad(n - 1, n);
    for (int j = 0; j < n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n - 1);
        // t grows outwards here, so the curve is read from its end back to its start.
        const float h = std::clamp(d.Curve.Evaluate(1.0f - t) - 1.05f, -1.05f, 0.0f);
        // The first right vertex counts its step from the last left one.
        const Vector3 vertex = lowered + right * (halfGauge + e + t * d.Width) + up * (h * d.Depth);
        s += Vector3::Distance(vertex, messi.Vertices.back()) / uvScale;
        messi.Vertices.push_back(vertex);
        messi.Normals.push_back(up);
        messi.UVs.emplace_back(s, _ditchUvY);
        if (j > 0) quad(n + j - 1, n + j);
    }
}
