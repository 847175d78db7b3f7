// The two operations the league store needs beyond get/set/list, on the embedded
// document database: the equality query and add with an id the database makes. The server's
// versions are covered by ServerRulesTest and ServerClientTest.
#include <gtest/gtest.h>

#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"

namespace test {
namespace {

using eng::Json;

class DocumentQueryTest : public EngineFixture {};

TEST_F(DocumentQueryTest, TheEmbeddedDatabaseQueriesByFieldAndAddsUnderNewIds) {
    auto& db = Engine().Services().Documents();
    std::vector<std::string> ids;
    for (bool completed : {false, true, false})
        db.Add("league/1/league12", {{"isCompleted", completed}, {"leagueId", "league12"}},
               [&](bool ok, const std::string& id) {
                   EXPECT_TRUE(ok);
                   ids.push_back(id);
               });
    Frames(1);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].size(), 20u);
    EXPECT_NE(ids[0], ids[1]);

    std::vector<std::string> open;
    db.Query("league/1/league12", "isCompleted", false, [&](bool ok, const auto& docs) {
        EXPECT_TRUE(ok);
        for (const auto& [id, fields] : docs) open.push_back(id);
    });
    Frames(1);
    std::vector<std::string> expected = {ids[0], ids[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(open, expected);  // ordered by id, as List
}

}  // namespace
}  // namespace test
