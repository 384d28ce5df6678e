// The recording client keeps each event with the identity that was current when it was sent.
#include <gtest/gtest.h>

#include "sdk/analytics/RecordingAnalyticsClient.h"

namespace {

// Drives one recorder through anonymous, signed-in and signed-out phases, then reads the stored
// events back. Each event must hold a snapshot: later identity changes may not alter events
// already recorded, so the order of the Set and Track calls decides what is expected at each
// index.
TEST(RecordingAnalyticsClientTest, EventsCarryTheIdentityOfTheirMoment) {
    sdk::RecordingAnalyticsClient client;
    EXPECT_FALSE(client.Initialized());
    client.Initialize("0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(client.Initialized());
    EXPECT_EQ(client.ApiKey(), "0123456789abcdef0123456789abcdef");

    sdk::EventProperties p;
    p.Set("k", "v");
    client.Track("anonymous", p);
    client.SetDeviceId("device-1");
    client.SetUserId("user-1");
    client.Track("signed in", p);
    // Signing out removes only the user id. The device id stays, as the last check confirms.
    client.SetUserId(std::nullopt);
    client.Track("signed out", p);
    client.Track("signed out", {});

    // Stops the test on a wrong count, since the indexing below needs these entries.
    ASSERT_EQ(client.Events().size(), 4u);
    EXPECT_EQ(client.Events()[0].userId, std::nullopt);
    EXPECT_EQ(client.Events()[0].deviceId, "");
    EXPECT_EQ(client.Events()[1].userId, "user-1");
    EXPECT_EQ(client.Events()[1].deviceId, "device-1");
    EXPECT_EQ(client.Events()[1].properties.GetString("k"), "v");
    EXPECT_EQ(client.Events()[2].userId, std::nullopt);
    EXPECT_EQ(client.EventsNamed("signed out").size(), 2u);
    EXPECT_TRUE(client.EventsNamed("never").empty());

    client.Clear();
    EXPECT_TRUE(client.Events().empty());
    EXPECT_EQ(client.UserId(), std::nullopt) << "clearing the events keeps the identity";
    EXPECT_EQ(client.DeviceId(), "device-1");
}

}  // namespace
