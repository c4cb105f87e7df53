// Cost per message of the two asynchronous paths: a hub post delivered through the main
// loop, and a work item handed from Post to OnWorkItem on the worker thread.
#include <benchmark/benchmark.h>

#include <atomic>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/ZWorkQueue.h"
#include "platform/ManualMainLoop.h"

namespace {

struct Counter : ICmdMsgHandler {
    std::int64_t seen = 0;
    void OnCmdMsg(const std::string&, const Json::Value&) override { ++seen; }
};

// Posts `batch` messages, then `RunPending` delivers them on this thread, so each iteration times
// both the post and the delivery. The hub window must be set before posting, because `Post` drops
// every message while no window is set.
void BM_PostAndDeliver(benchmark::State& state) {
    CmdMsgHub::ScopedInstance scoped;
    platform::ManualMainLoop loop;
    scoped.Hub().SetHubWindow(&loop);
    Counter handlers[4];
    Json::Value payload;
    payload["UUID"] = "VELTRA-0001";
    payload["index"] = 3;
    // The argument comes from `Arg(1)` or `Arg(100)`; for example, 1000 iterations at 100 report
    // 100000 items.
    const auto batch = state.range(0);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i) {
            PostCmdMsg("DevChanged", payload);
        }
        loop.RunPending();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    // Reading `seen` through `DoNotOptimize` keeps the counting handler from being optimised away.
    benchmark::DoNotOptimize(handlers[0].seen);
}
BENCHMARK(BM_PostAndDeliver)->Arg(1)->Arg(100);

struct Sink : CPackHandle {
    std::atomic<std::int64_t> handled{0};
    void OnWorkItem(const ZWorkItem&) override { handled.fetch_add(1, std::memory_order_release); }
};

void BM_WorkQueuePostToHandle(benchmark::State& state) {
    Sink sink;
    ZWorkQueue queue(&sink);
    queue.Start();
    const auto batch = state.range(0);
    std::int64_t posted = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i) {
            queue.Post(ZWorkItem(1));
        }
        posted += batch;
        // Spins until the worker has handled every item posted so far, so each iteration includes
        // the handoff to the worker thread. The acquire load pairs with the release increment in
        // `OnWorkItem`.
        while (sink.handled.load(std::memory_order_acquire) < posted) {
        }
    }
    // The queue stops before `sink` goes out of scope, because locals are destroyed in reverse
    // order and `sink` was declared first.
    queue.Stop();
    state.SetItemsProcessed(state.iterations() * batch);
}
// Real time is used because the handling runs on the worker thread, whose work the main thread's
// CPU time would not include.
BENCHMARK(BM_WorkQueuePostToHandle)->Arg(1)->Arg(100)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
