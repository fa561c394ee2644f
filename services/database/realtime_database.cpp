/*
 * Checks the arguments of each database call and then either queues a refusal or hands the work to
 * the Do method of the derived class. Refusals take the same queue as real results, so a callback
 * does not run inside the call. The Do methods may rely on the checks made here.
 */
#include "services/database/realtime_database.h"

#include <nlohmann/json.hpp>

#include "services/core/post_result.h"

namespace services {
namespace {

// Works for read and write results alike, as both inherit status and message from ServiceResult.
template <class Result>
Result Refusal(std::string message) {
    Result result;
    result.status = ServiceStatus::InvalidArgument;
    result.message = std::move(message);
    return result;
}

}  // namespace

void RealtimeDatabase::Deliver(DbReadCallback done, DbReadResult result, CancelToken cancel) const {
    PostResult(queue_, std::move(done), std::move(result), std::move(cancel));
}

void RealtimeDatabase::Deliver(DbWriteCallback done, DbWriteResult result, CancelToken cancel) const {
    PostResult(queue_, std::move(done), std::move(result), std::move(cancel));
}

// The token returned to the caller is the one given to DoGet or Deliver, so it covers a refusal as
// well.
CancelToken RealtimeDatabase::Get(const DbPath& path, DbReadCallback done, const DbQuery& query) {
    CancelToken cancel;
    std::string error;
    if (!path.IsValid()) {
        Deliver(std::move(done), Refusal<DbReadResult>("invalid path"), cancel);
    } else if (!query.IsValid(&error)) {
        Deliver(std::move(done), Refusal<DbReadResult>(error), cancel);
    } else {
        DoGet(path, query, std::move(done), cancel);
    }
    return cancel;
}

CancelToken RealtimeDatabase::Set(const DbPath& path, const nlohmann::json& value, DbWriteCallback done) {
    CancelToken cancel;
    std::string error;
    if (!path.IsValid()) {
        Deliver(std::move(done), Refusal<DbWriteResult>("invalid path"), cancel);
    } else if (!IsValidDbValue(value, path.Depth(), &error)) {
        Deliver(std::move(done), Refusal<DbWriteResult>(error), cancel);
    } else {
        // `value` is passed by reference and may be a temporary of the caller, so DoSet has to
        // store or serialize it before returning.
        DoSet(path, value, std::move(done), cancel);
    }
    return cancel;
}

CancelToken RealtimeDatabase::Update(const DbPath& path, const nlohmann::json& children,
                                     DbWriteCallback done) {
    CancelToken cancel;
    std::string error;
    if (!path.IsValid()) {
        Deliver(std::move(done), Refusal<DbWriteResult>("invalid path"), cancel);
    } else if (!IsValidDbUpdate(children, path.Depth(), &error)) {
        Deliver(std::move(done), Refusal<DbWriteResult>(error), cancel);
    } else {
        DoUpdate(path, children, std::move(done), cancel);
    }
    return cancel;
}

CancelToken RealtimeDatabase::Push(const DbPath& path, const nlohmann::json& value, DbWriteCallback done) {
    CancelToken cancel;
    std::string error;
    if (!path.IsValid()) {
        Deliver(std::move(done), Refusal<DbWriteResult>("invalid path"), cancel);
    } else if (!IsValidDbValue(value, path.Depth() + 1, &error)) {
        Deliver(std::move(done), Refusal<DbWriteResult>(error), cancel);
    } else {
        DoPush(path, value, std::move(done), cancel);
    }
    return cancel;
}

CancelToken RealtimeDatabase::Remove(const DbPath& path, DbWriteCallback done) {
    // Null is the deletion marker, so removal shares the checks of Set. The temporary lives until
    // Set returns.
    return Set(path, nlohmann::json(), std::move(done));
}

}  // namespace services
