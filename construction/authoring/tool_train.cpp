// level_tool train: the height control points ("Balls") of each track builder, made to match its plan,
// spaced along it and dropped onto the ground, saved as the holder's children.
#include <algorithm>

#include "construction/authoring/tool_commands.h"
#include "construction/authoring/track_balls.h"
#include "construction/trains/train_creator.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

// The track builder as the ball tools see it.
class TrainTrack : public BalledTrack {
public:
    explicit TrainTrack(TrainCreator& train) : train_(train) {}
    engine::Vector3 PlanStart() const override { return train_.transform().Position(); }
    engine::Vector3 PlanHeading() const override { return train_.transform().Forward(); }
    std::vector<Piece> Pieces() const override {
        std::vector<Piece> out;
        for (const TrainCreator::TrackPiece& p : train_.Path.TrackPieces)
            out.push_back({p.IsLine(), p.Length, p.Radius, p.Angle});
        return out;
    }
    float BallFrequency() const override { return train_.Path.BallFrequency; }
    float GroundOffset() const override { return train_.RaycastGroundOffset; }
    engine::Transform& BallHolder() override { return train_.BallTransform(); }
    // The built track is made at load here, not in an editor: its own meshes must not catch the rays.
    std::vector<engine::SceneObject*> CastThrough() override {
        std::vector<engine::SceneObject*> out = {&train_.TrainTransform().gameObject(),
                                                 &train_.CreatedStuffTransform().gameObject()};
        for (const engine::Ref<engine::SceneObject>& o : train_.RaycastGroundIgnoreObjects)
            if (o) out.push_back(o.Get());
        return out;
    }

private:
    TrainCreator& train_;
};

}  // namespace

bool RunTrain(ToolRun& run) {
    std::vector<TrainCreator*> trains;
    if (!run.Targets<TrainCreator>("TrainCreator", trains)) return false;
    for (TrainCreator* train : trains) {
        const std::string path = run.scene.PathOf(train->gameObject());
        engine::Transform& holder = train->BallTransform();
        if (run.scene.EntryOf(holder.gameObject()) == nullptr)
            return run.Fail(path + ": its \"Balls\" holder must be an object of the scene file");
        TrainTrack track(*train);
        int dropped = 0;
        for (const std::string& op : run.args.ops) {
            if (op == "balls") {
                CreateBalls(track);
                UpdateBalls(track);
            } else if (op == "ground") {
                dropped = RaycastGround(track);
            }
        }
        if (!run.scene.SyncChildren(holder.gameObject(), run.Stem(train->gameObject()), run.error))
            return false;
        // The points kept from the file moved: their entries follow.
        for (int k = 0; k < holder.ChildCount(); ++k) {
            const engine::Transform& ball = *holder.GetChild(k);
            if (BakedScene::Json* entry = run.scene.EntryOf(ball.gameObject()))
                (*entry)["position"] = BakedScene::Vector(ball.LocalPosition());
        }
        run.out << "train " << path << ": " << holder.ChildCount() << " balls";
        if (std::find(run.args.ops.begin(), run.args.ops.end(), "ground") != run.args.ops.end())
            run.out << ", " << dropped << " dropped onto the ground";
        run.out << "\n";
    }
    return true;
}
