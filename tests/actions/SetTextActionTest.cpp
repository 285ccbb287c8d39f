/*
 * Checks what the action that sets an object's text does with text from the document. One test
 * parses the text attribute into an action record; the others hand a record to MediaActionBuilder
 * and read the label back. The label changes while the action is being built, so nothing has to be
 * run before looking at it. What comes back is a DelayTime in each case, even when the object is
 * refused.
 */
#include "MediaTestSupport.h"

#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "player/actions/MediaActionBuilder.h"
#include "player/document/AttributeMap.h"
#include "player/document/BookParser.h"
#include "player/objects/LumekoSprite.h"

using namespace engine;

namespace {
class SetTextActionTest : public MediaActionTest {
  protected:
    // The type and the node are set separately, so a test can later change the type and have the
    // two disagree.
    LumekoSprite* textObject(const char* text) {
        LumekoSprite* object = LumekoSprite::create();
        object->setType(NodeTypeText);
        object->setNode(
            LabelTTF::create(text, "", 20, Size(200, 40), TextAlignment::Left, VerticalTextAlignment::Top));
        return object;
    }
    // Gives null when the object's node is not a label, so the tests call it just on objects made
    // by textObject.
    static LabelTTF* labelOf(LumekoObject* object) { return dynamic_cast<LabelTTF*>(object->node()); }
};
} // namespace

TEST_F(SetTextActionTest, ActionTextAttributeReachesTheRecord) {
    RefPtr<BookParser> parser = makeRef<BookParser>();
    AttributeMap map;
    map.add("type", "53");
    map.add("text", "Once upon a time");
    std::unique_ptr<ActionProperties> record(parser->actionPropertiesWithAttributes(&map));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->text, "Once upon a time");
    AttributeMap none;
    std::unique_ptr<ActionProperties> bare(parser->actionPropertiesWithAttributes(&none));
    // A missing attribute must leave the text null, which is how a record without a text is told
    // apart.
    EXPECT_TRUE(bare->text.isNull());
}

TEST_F(SetTextActionTest, TextObjectShowsTheNewTextAndTheActionEndsOneStepLater) {
    LumekoSprite* object = textObject("before");
    ActionProperties* record = action(ActionTypeSetText);
    record->text = PropertyText("after");
    FiniteTimeAction* built = MediaActionBuilder::setTextWithActionProperties(object, record);
    ASSERT_NE(dynamic_cast<DelayTime*>(built), nullptr);
    EXPECT_EQ(built->getDuration(), 0);
    EXPECT_EQ(labelOf(object)->getString(), "after");
    // Without a text the label is emptied.
    MediaActionBuilder::setTextWithActionProperties(object, action(ActionTypeSetText));
    EXPECT_EQ(labelOf(object)->getString(), "");
}

TEST_F(SetTextActionTest, OtherObjectsKeepTheirPictureButTheActionStillEnds) {
    // A label that is not a text object, and an image sprite.
    LumekoSprite* notText = textObject("kept");
    // The node is still a label, so a check of the node alone would let this object through; the
    // type has to decide.
    notText->setType(NodeTypeImage);
    LumekoSprite* image = LumekoSprite::create();
    image->setType(NodeTypeImage);
    image->setNode(Sprite::create());
    ActionProperties* record = action(ActionTypeSetText);
    record->text = PropertyText("after");
    for (LumekoSprite* object : {notText, image}) {
        // Drops the warning logged for the first object, so the second has to log its own.
        host.clearCalls();
        FiniteTimeAction* built = MediaActionBuilder::setTextWithActionProperties(object, record);
        EXPECT_NE(dynamic_cast<DelayTime*>(built), nullptr);
        EXPECT_TRUE(logged("MediaActionBuilder", "not a text"));
    }
    EXPECT_EQ(labelOf(notText)->getString(), "kept");
}
