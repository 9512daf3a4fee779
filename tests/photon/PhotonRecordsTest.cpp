// The protocol layer's records: operation requests, responses and events.
#include <gtest/gtest.h>

#include "OperationRequest.h"
#include "OperationResponse.h"
#include "EventData.h"
#include "PhotonTestSupport.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using PhotonTest::u8;

TEST(PhotonOperationResponse, TextForms) {
    OperationResponse r(226, -1);
    // Asking for the debug message when none is set adds nothing, not even empty parentheses.
    EXPECT_EQ(u8(r.toString(true)), "OperationResponse - operationCode: 226, returnCode: -1");
    r.setDebugMessage(u"Game does not exist");
    r.addParameter(1, makeIntObject(2));
    EXPECT_EQ(u8(r.toString(true)), "OperationResponse - operationCode: 226, returnCode: -1 (Game does not exist)");
    // The flags work independently: the first adds the debug message, the second the parameters,
    // and the third, used below, the type names of keys and values.
    EXPECT_EQ(u8(r.toString(false, true)), "OperationResponse - operationCode: 226, returnCode: -1 {1=2}");
    EXPECT_EQ(u8(r.toString(true, true, true)),
              "OperationResponse - operationCode: 226, returnCode: -1 (Game does not exist) {(uchar)1=(int)2}");
}

TEST(PhotonOperationResponse, Parameters) {
    OperationResponse r(230, 0);
    EXPECT_EQ(r.getOperationCode(), 230);
    EXPECT_EQ(r.getReturnCode(), 0);
    EXPECT_TRUE(r.getParameterForCode(9).isNull());
    r.addParameter(9, makeStringObject("a"));
    // A second value under the same code replaces the first, so the count stays at 1 and "b" is
    // read back.
    r.addParameter(9, makeStringObject("b"));
    EXPECT_EQ(r.getParameters().getSize(), 1u);
    EXPECT_EQ(u8(r.getParameterForCode(9).stringValue()), "b");
    // The typed wrappers read parameters only of their own type.
    ValueObject<bool> flag(true);
    // The parameter is a string. The wrapper starts out as true so that an assignment resetting it
    // to false would be noticed.
    flag = r.getParameterForCode(9);
    EXPECT_TRUE(flag.getDataCopy());
    ValueObject<Hashtable> table{Hashtable()};
    table = r.getParameterForCode(9);
    EXPECT_EQ(table.getType(), 'h');
}

TEST(PhotonOperationRequestAndEvent, TextFormsAndCopies) {
    Dictionary<nByte, Object> params;
    params.put(244, ValueObject<nByte>(nByte(7)));
    OperationRequest request(253, params);
    // Added after the request was built: the request must keep its own set of parameters, so its
    // count stays at 1.
    params.put(245, makeIntObject(1));
    EXPECT_EQ(request.getParameters().getSize(), 1u);
    EXPECT_EQ(u8(request.toString()), "OperationRequest - operationCode: 253");
    EXPECT_EQ(u8(request.toString(true)), "OperationRequest - operationCode: 253 {244=7}");
    // A request has no debug message, so its first flag already stands for the parameters and its
    // second for the type names.
    EXPECT_EQ(u8(request.toString(true, true)), "OperationRequest - operationCode: 253 {(uchar)244=(uchar)7}");
    Hashtable content;
    // The key is stored as a byte object, which is what the look-up by code below has to match.
    content.put(makeByteKeyObject(254), makeIntObject(2));
    const EventData event(1, content);
    EXPECT_EQ(event.getCode(), 1);
    EXPECT_EQ(event.getParameterForCode(254).intValue(), 2);
    // 1 is the event's own code and not a key in its content, so the look-up yields a null object.
    EXPECT_TRUE(event.getParameterForCode(1).isNull());
    EXPECT_EQ(u8(event.toString(true)), "EventData - code: 1 {254=2}");
}
