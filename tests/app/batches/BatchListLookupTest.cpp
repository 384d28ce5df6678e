// A bar is found in a batch list by lookup exactly as a walk over the list would find it: a bar
// in the list twice, a bar that is gone, a list that grew after the first look.
#include <gtest/gtest.h>

#include "app/core/batches/BatchMaker.h"
#include "engine/core/Runtime.h"

namespace {

TEST(BatchListLookup, AnswersAsAWalkWould) {
    engine::Runtime rt;
    BatchMaker& maker = rt.CreateObject("Batches").AddComponent<BatchMaker>();
    std::vector<engine::SceneObject*> bars;
    for (int i = 0; i < 6; ++i) bars.push_back(&rt.CreateObject("bar " + std::to_string(i)));
    auto& list = maker.Total_Batches;
    list = {bars[1], bars[3], bars[1]};
    EXPECT_TRUE(maker.InBatchList(list, bars[1]));
    EXPECT_TRUE(maker.InBatchList(list, bars[3]));
    EXPECT_FALSE(maker.InBatchList(list, bars[0]));
    EXPECT_FALSE(maker.InBatchList(list, nullptr));

    list.push_back(bars[4]);  // grown after the first look
    EXPECT_TRUE(maker.InBatchList(list, bars[4]));
    EXPECT_FALSE(maker.InBatchList(maker.RH_BatchList, bars[4])) << "each list has its own lookup";

    engine::SceneObject* gone = bars[3];
    rt.Destroy(gone);
    rt.Frame(0.01);
    EXPECT_FALSE(maker.InBatchList(list, gone)) << "a gone bar is in no list, even at its old address";
    EXPECT_TRUE(maker.InBatchList(list, bars[1]));
}

}  // namespace
