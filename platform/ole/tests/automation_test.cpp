// GUIDs, the class table, VARIANT coercion, dispatch from a descriptor
// table, events and property bags.

#include <gtest/gtest.h>

#include <cmath>
#include <ole2.h>
#include <ole/dispatch.h>

using ole::ComPtr;
using ole::Variant;

namespace {

TEST(Guid, FormatParseAndCompare) {
  const GUID g = {0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
  EXPECT_EQ("{7DD95801-9882-11CF-9FA9-00AA006C42C4}", ole::GuidToString(g));
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", true}, {"{7dd95801-9882-11cf-9fa9-00aa006c42c4}", true},
      {"7DD95801-9882-11CF-9FA9-00AA006C42C4", true},   {"{7DD95801-9882-11CF-9FA9-00AA006C42C}", false},
      {"{7DD95801-9882-11CF-9FA9_00AA006C42C4}", false}, {"{7DD95801-9882-11CF-9FA9-00AA006C42CG}", false},
      {"", false},
  };
  for (const Case& c : cases) {
    GUID parsed{};
    EXPECT_EQ(c.ok, ole::ParseGuid(c.text, &parsed)) << c.text;
    // A failed parse must leave the result zero, not half filled.
    EXPECT_EQ(c.ok ? g : GUID{}, parsed) << c.text;
  }
  // The text has 38 characters with its braces, and the final zero makes 39. With room for 38 the
  // call must return 0 instead of cutting the text short.
  OLECHAR buf[39];
  EXPECT_EQ(39, StringFromGUID2(g, buf, 39));
  EXPECT_EQ(0, StringFromGUID2(g, buf, 38));
  CLSID back;
  EXPECT_EQ(S_OK, CLSIDFromString(buf, &back));
  EXPECT_EQ(g, back);
  GUID other = g;
  // One changed bit in the last byte must be enough to tell two GUIDs apart, and the ordering must
  // then put one of them first.
  other.Data4[7] ^= 1;
  EXPECT_NE(g, other);
  EXPECT_TRUE(g < other || other < g);
}

// A class object that counts what it made.
class Counter : public ole::Object<IPersist> {
 public:
  STDMETHOD(GetClassID)(CLSID* id) override {
    *id = GUID_NULL;
    return S_OK;
  }
};
class CounterFactory : public ole::Object<IClassFactory> {
 public:
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    // Counted before the object is asked for its interface, so a request that ends in
    // E_NOINTERFACE counts as well. The test reads the counter before making such a request.
    ++made;
    return ole::CreateObject<Counter>(riid, ppv);
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }
  int made = 0;
};

TEST(ClassTable, RegisteredClassesAreCreatedUntilRevoked) {
  const CLSID clsid = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};
  // This reference belongs to the test and is given back by Release below. Until then `made` can
  // be read through the raw pointer.
  auto* factory = new CounterFactory;
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
  ComPtr<IPersist> a, b;
  EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPersist, a.put_void()));
  EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPersist, b.put_void()));
  EXPECT_EQ(2, factory->made);
  // The class is found but Counter has no IDispatch, so the error must name the interface, not the
  // class.
  ComPtr<IDispatch> wrong;
  EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, wrong.put_void()));
  EXPECT_EQ(S_OK, CoRevokeClassObject(cookie));
  factory->Release();
  // After the revoke the class is unknown again, and its cookie cannot be used twice.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPersist, a.put_void()));
  EXPECT_EQ(CO_E_OBJNOTREG, CoRevokeClassObject(cookie));
}

Variant Text(const char* s) { return Variant(s); }

TEST(Variant, ChangeTypeCoercions) {
  // The error tells how far a conversion got. "40000" is a valid number that exceeds the 32767 of
  // VT_I2, so it overflows; "abc" is no number, so it mismatches. Short -1 overflows VT_UI2
  // instead of wrapping to 65535.
  struct Case {
    Variant from;
    VARTYPE to;
    HRESULT hr;
    const char* expect;  // the result as text (VARIANT_ALPHABOOL), when hr is S_OK
  } cases[] = {
      {Text("12"), VT_I2, S_OK, "12"},
      {Text(" -7 "), VT_I4, S_OK, "-7"},
      {Text("2.5"), VT_I2, S_OK, "2"},  // half to even
      {Text("3.5"), VT_I2, S_OK, "4"},
      {Text("1e3"), VT_I4, S_OK, "1000"},
      {Text("40000"), VT_I2, DISP_E_OVERFLOW, ""},
      {Text("abc"), VT_I2, DISP_E_TYPEMISMATCH, ""},
      {Text(""), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Text("0x10"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Text("true"), VT_BOOL, S_OK, "True"},
      {Text("0"), VT_BOOL, S_OK, "False"},
      {Variant(true), VT_I4, S_OK, "-1"},
      {Variant(short(-1)), VT_UI2, DISP_E_OVERFLOW, ""},
      {Variant(70000), VT_I2, DISP_E_OVERFLOW, ""},
      {Variant(1.5), VT_BSTR, S_OK, "1.5"},
      {Variant(0.1), VT_BSTR, S_OK, "0.1"},
      {Variant(1e20), VT_BSTR, S_OK, "1E+20"},
      {Variant(-2.5), VT_I4, S_OK, "-2"},
      {Variant(42), VT_R8, S_OK, "42"},
      {Variant(1e40), VT_R4, DISP_E_OVERFLOW, ""},
      {Variant(), VT_I4, S_OK, "0"},
      {Variant(), VT_BSTR, S_OK, ""},
      {Variant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR), VT_I4, DISP_E_TYPEMISMATCH, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.toString() << " to " << c.to);
    // Made anew for every row, so VT_EMPTY after a failure shows that nothing was written.
    Variant out;
    EXPECT_EQ(c.hr, VariantChangeType(&out, &c.from, 0, c.to));
    if (c.hr == S_OK) {
      // The type is checked as well as the text, because "42" reads the same as a VT_I4 or a
      // VT_R8.
      EXPECT_EQ(c.to, out.vt);
      EXPECT_EQ(c.expect, out.toString());
    } else {
      EXPECT_EQ(VT_EMPTY, out.vt);  // a failed change leaves the target untouched
    }
  }
  // Booleans as text: numbers by default, words on request.
  Variant t(true), s;
  ASSERT_EQ(S_OK, VariantChangeType(&s, &t, 0, VT_BSTR));
  EXPECT_EQ("-1", s.toString());
  ASSERT_EQ(S_OK, VariantChangeType(&s, &t, VARIANT_ALPHABOOL, VT_BSTR));
  EXPECT_EQ("True", ole::Bstr(std::u16string_view(s.bstrVal)).utf8());
  // In place, and through a reference.
  Variant v("99");
  // Source and target are one variant. The conversion works from its own copy, so clearing the
  // target does not destroy the input, here a string that must be freed.
  ASSERT_EQ(S_OK, VariantChangeType(&v, &v, 0, VT_I4));
  EXPECT_EQ(99, v.lVal);
  SHORT target = 5;
  // A plain VARIANT that borrows the address of `target`; it owns nothing, so it is not cleared.
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I2 | VT_BYREF;
  ref.piVal = &target;
  Variant out;
  // The reference is resolved to a short 5 first and then turned into text.
  ASSERT_EQ(S_OK, VariantChangeType(&out, &ref, 0, VT_BSTR));
  EXPECT_EQ("5", out.toString());
}

TEST(Bstr, LengthsAndEmbeddedZeros) {
  BSTR b = SysAllocStringLen(u"a\0b", 3);
  // The zero in the middle counts, since the length comes from the stored byte count: 3
  // characters, 6 bytes.
  EXPECT_EQ(3u, SysStringLen(b));
  EXPECT_EQ(6u, SysStringByteLen(b));
  // The terminator comes after the counted characters.
  EXPECT_EQ(0, b[3]);
  // The call frees the old string and stores a new pointer in `b`, so earlier copies of the
  // pointer are no longer valid.
  EXPECT_TRUE(SysReAllocString(&b, u"longer text"));
  EXPECT_EQ(11u, SysStringLen(b));
  SysFreeString(b);
  EXPECT_EQ(0u, SysStringLen(nullptr));
  // An odd byte count is kept exactly, with the terminator right after the third byte.
  BSTR bytes = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(3u, SysStringByteLen(bytes));
  EXPECT_EQ(0, reinterpret_cast<char*>(bytes)[3]);
  SysFreeString(bytes);
}

// A small automation object: its table mirrors the kinds of members the
// controls declare.
class Calc : public ole::Dispatch<Calc> {
 public:
  // All instances share one table. Handlers capture nothing and reach their object through
  // self<Calc>().
  Calc() : Dispatch(Table()) {}
  std::string caption = "none";
  int calls = 0;

  static const ole::DispatchTable& Table() {
    // Built on the first call and kept for the rest of the program, so the reference handed to the
    // base stays valid.
    static const ole::DispatchTable t = [] {
      ole::DispatchTable d;
      d.method(1, "Add", VT_I4, {{VT_I2, "a"}, {VT_I2, "b"}}, [](ole::DispCall& c) {
        c.self<Calc>().calls++;
        // The operands are shorts but the sum is an int, matching the declared VT_I4, so two large
        // shorts do not wrap.
        c.result() = Variant(c.i2(0) + c.i2(1));
        return S_OK;
      });
      // The first handler reads the property and the second writes it.
      d.property(2, "Caption", VT_BSTR, [](ole::DispCall& c) {
        c.result() = Variant(c.self<Calc>().caption);
        return S_OK;
      }, [](ole::DispCall& c) {
        c.self<Calc>().caption = c.text(0);
        return S_OK;
      });
      // With no second handler the property is read-only, and a put must fail with
      // DISP_E_MEMBERNOTFOUND.
      d.property(3, "Version", VT_I4, [](ole::DispCall& c) {
        c.result() = Variant(3);
        return S_OK;
      });
      // The `true` marks "times" as optional. The first parameter has no name and can be passed by
      // position.
      d.method(4, "Repeat", VT_BSTR, {{VT_BSTR}, {VT_I2, "times", true}}, [](ole::DispCall& c) {
        // given() is expected to be false both when the argument is left out and when it is passed
        // as missing; either way the text is repeated twice.
        int n = c.given(1) ? c.i2(1) : 2;
        std::string s;
        for (int i = 0; i < n; ++i) s += c.text(0);
        c.result() = Variant(s);
        return S_OK;
      });
      d.method(5, "GetProperty", VT_I4, {{VT_BSTR}, {VT_BSTR | VT_BYREF}}, [](ole::DispCall& c) {
        BSTR* out = c.arg(1).pbstrVal;
        // The caller's variable may already hold a string, so that is freed before the pointer is
        // replaced. detach() then hands the new string to the caller, who must free it.
        SysFreeString(*out);
        *out = ole::Bstr("value of " + c.text(0)).detach();
        c.result() = Variant(1);
        return S_OK;
      });
      d.method(6, "Fail", VT_EMPTY, {}, [](ole::DispCall& c) { return c.raise(E_FAIL, "it broke", "Calc"); });
      // A C++ exception must not leave Invoke; the test expects DISP_E_EXCEPTION with the
      // exception's text as description.
      d.method(7, "Throws", VT_EMPTY, {}, [](ole::DispCall&) -> HRESULT { throw std::runtime_error("thrown"); });
      return d;
    }();
    return t;
  }
};

HRESULT Call(IDispatch* d, DISPID id, WORD flags, std::vector<Variant> args, Variant* result, UINT* argErr,
             EXCEPINFO* ex = nullptr) {
  // DISPPARAMS lists arguments last to first. These are bitwise copies: `args` still owns the
  // strings and outlives the call, so the copies are not cleared.
  std::vector<VARIANT> rev(args.rbegin(), args.rend());
  DISPPARAMS dp{rev.data(), nullptr, UINT(rev.size()), 0};
  DISPID put = DISPID_PROPERTYPUT;
  // A put marks its value by the named argument DISPID_PROPERTYPUT. `put` is declared outside the
  // branch because the parameters keep its address until Invoke returns.
  if (flags & DISPATCH_PROPERTYPUT) dp.rgdispidNamedArgs = &put, dp.cNamedArgs = 1;
  *argErr = 99;
  return d->Invoke(id, IID_NULL, 0, flags, &dp, result, ex, argErr);
}

TEST(Dispatch, NamesInAnyLetterCase) {
  ComPtr<IDispatch> d = ComPtr<IDispatch>::adopt(new Calc);
  for (const char* name : {"Add", "ADD", "add", "aDD"}) EXPECT_EQ(1, ole::DispIdOf(d.get(), name)) << name;
  EXPECT_EQ(2, ole::DispIdOf(d.get(), "caption"));
  EXPECT_EQ(DISPID_UNKNOWN, ole::DispIdOf(d.get(), "Subtract"));
  // LPOLESTR is not const, so the names are held in writable strings instead of literals.
  std::u16string member = u"REPEAT", param = u"Times";
  LPOLESTR names[] = {member.data(), param.data()};
  DISPID ids[2];
  // The first name is the member and the rest are its parameters. "Times" is the second parameter
  // of Repeat, so its id is position 1, counted from zero.
  EXPECT_EQ(S_OK, d->GetIDsOfNames(IID_NULL, names, 2, 0, ids));
  EXPECT_EQ(4, ids[0]);
  EXPECT_EQ(1, ids[1]);
}

TEST(Dispatch, InvokeCoercesAndReportsStandardErrors) {
  // One object serves all rows, so their order matters: "get after put" reads the caption stored
  // by the row before it.
  ComPtr<IDispatch> d = ComPtr<IDispatch>::adopt(new Calc);
  const Variant missing = Variant::Missing();
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    // Given in call order; Call() reverses them. In "double to short", 2.5 rounds to 2 and true
    // becomes -1, so Add returns 1.
    std::vector<Variant> args;
    HRESULT hr;
    const char* result;
    // The index follows the reversed argument array: of two arguments, a bad first one is reported
    // as 1 and a bad second one as 0.
    UINT argErr;  // 99: not set
  } cases[] = {
      {"string to short", 1, DISPATCH_METHOD, {Text("12"), Variant(30)}, S_OK, "42", 99},
      {"double to short", 1, DISPATCH_METHOD, {Variant(2.5), Variant(true)}, S_OK, "1", 99},
      {"method called as get", 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant(1), Variant(2)}, S_OK, "3", 99},
      {"missing argument", 1, DISPATCH_METHOD, {Variant(1)}, DISP_E_BADPARAMCOUNT, "", 99},
      {"extra argument", 1, DISPATCH_METHOD, {Variant(1), Variant(2), Variant(3)}, DISP_E_BADPARAMCOUNT, "", 99},
      {"not a number", 1, DISPATCH_METHOD, {Text("abc"), Variant(1)}, DISP_E_TYPEMISMATCH, "", 1},
      {"second not a number", 1, DISPATCH_METHOD, {Variant(1), Text("x")}, DISP_E_TYPEMISMATCH, "", 0},
      {"too big for a short", 1, DISPATCH_METHOD, {Variant(40000), Variant(1)}, DISP_E_OVERFLOW, "", 1},
      {"omitted required", 1, DISPATCH_METHOD, {missing, Variant(1)}, DISP_E_PARAMNOTOPTIONAL, "", 1},
      {"unknown member", 42, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, "", 99},
      {"optional given", 4, DISPATCH_METHOD, {Text("ab"), Text("3")}, S_OK, "ababab", 99},
      {"optional left out", 4, DISPATCH_METHOD, {Text("ab")}, S_OK, "abab", 99},
      {"optional marked missing", 4, DISPATCH_METHOD, {Text("ab"), missing}, S_OK, "abab", 99},
      {"property get", 3, DISPATCH_PROPERTYGET, {}, S_OK, "3", 99},
      {"read-only put", 3, DISPATCH_PROPERTYPUT, {Variant(4)}, DISP_E_MEMBERNOTFOUND, "", 99},
      {"put of a method", 1, DISPATCH_PROPERTYPUT, {Variant(4)}, DISP_E_MEMBERNOTFOUND, "", 99},
      {"put coerces", 2, DISPATCH_PROPERTYPUT, {Variant(12.5)}, S_OK, "", 99},
      {"get after put", 2, DISPATCH_PROPERTYGET, {}, S_OK, "12.5", 99},
  };
  for (const Case& c : cases) {
    // Starts empty, so rows that fail or return nothing compare equal to "".
    Variant result;
    UINT argErr;
    EXPECT_EQ(c.hr, Call(d.get(), c.id, c.flags, c.args, &result, &argErr)) << c.what;
    EXPECT_EQ(c.result, result.toString()) << c.what;
    EXPECT_EQ(c.argErr, argErr) << c.what;
  }
}

TEST(Dispatch, OutParametersAndExceptions) {
  ComPtr<IDispatch> d = ComPtr<IDispatch>::adopt(new Calc);
  // Null at the start, so the handler has no old string to free.
  BSTR out = nullptr;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &out;
  Variant result;
  UINT argErr;
  // The variant made from `ref` keeps the address of `out`, which is how the handler's string gets
  // back here.
  ASSERT_EQ(S_OK, Call(d.get(), 5, DISPATCH_METHOD, {Text("DocTitle"), Variant(ref)}, &result, &argErr));
  EXPECT_EQ(1, result.lVal);
  // adopt() takes over the string, so it is freed with the temporary.
  EXPECT_EQ("value of DocTitle", ole::Bstr::adopt(out).utf8());
  // An out parameter of another type is refused.
  LONG wrong = 0;
  // `ref` owns nothing and can be retagged without a clear. The handler writes a BSTR through the
  // pointer, so an address of another type must be refused, not converted.
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &wrong;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, Call(d.get(), 5, DISPATCH_METHOD, {Text("x"), Variant(ref)}, &result, &argErr));

  for (DISPID id : {6, 7}) {
    // Zeroed, so any field that Invoke leaves alone is null and can be freed without harm.
    EXCEPINFO ex{};
    EXPECT_EQ(DISP_E_EXCEPTION, Call(d.get(), id, DISPATCH_METHOD, {}, &result, &argErr, &ex));
    // The strings in EXCEPINFO belong to the caller: adopt() frees the description, and the source
    // is freed by hand.
    EXPECT_EQ(id == 6 ? "it broke" : "thrown", ole::Bstr::adopt(ex.bstrDescription).utf8());
    SysFreeString(ex.bstrSource);
  }
  // Named arguments other than the put value are not supported.
  DISPID named = 0;
  // An integer owns no memory, so the detached variant needs no clear.
  VARIANT arg = Variant(1).detach();
  DISPPARAMS dp{&arg, &named, 1, 1};
  EXPECT_EQ(DISP_E_NONAMEDARGS, d->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, &argErr));
}

// An event source with a described event interface.
const IID kEventsIid = {0xABCDEF01, 0x1111, 0x2222, {3, 3, 3, 3, 3, 3, 3, 3}};

class Source : public ole::Object<IConnectionPointContainer> {
 public:
  // The event source is given its owner, the interface id and the event table. The table is
  // static, so its address outlives every Source.
  Source() : events_(this, kEventsIid, &Events()) {}
  static const ole::DispatchTable& Events() {
    static const ole::DispatchTable t = [] {
      ole::DispatchTable d;
      // The declared types are what sinks receive; fire() converts its arguments to them.
      d.event(1, "PageChanged", {{VT_I2, "nNewPage"}});
      d.event(2, "FileLoaded", {{VT_BSTR, "szFileName"}});
      d.event(3, "OnLMButtonDown", {{VT_R8}, {VT_R8}});
      return d;
    }();
    return t;
  }
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) override { return events_.enumConnectionPoints(out); }
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** out) override {
    return events_.findConnectionPoint(riid, out);
  }
  // Public so that the test can fire events directly.
  ole::EventSource events_;
};

TEST(Events, EverySinkReceivesEventsInOrder) {
  ComPtr<IUnknown> source = ComPtr<IUnknown>::adopt((new Source)->unknown());
  // Static casts step from IUnknown to the implemented interface and then to the class, so nothing
  // is checked at run time. `src` holds no reference; `source` keeps the object alive.
  Source* src = static_cast<Source*>(static_cast<IConnectionPointContainer*>(source.get()));
  // Declared before the sinks, whose callbacks refer to it, so it is destroyed after them.
  std::vector<std::string> seen[2];
  ComPtr<IDispatch> sinks[2];
  DWORD cookies[2];
  for (int i = 0; i < 2; ++i) {
    sinks[i] = ComPtr<IDispatch>::adopt(new ole::EventSink(kEventsIid, [&seen, i](DISPID id, std::vector<Variant>& a) {
      std::string line = std::to_string(id);
      // Each argument is logged as type number and text, so an event reads like "1 2:12": id 1,
      // type 2 (VT_I2), value 12.
      for (auto& v : a) line += " " + std::to_string(v.vt) + ":" + v.toString();
      seen[i].push_back(line);
    }));
    ASSERT_EQ(S_OK, ole::Advise(source.get(), kEventsIid, sinks[i].get(), &cookies[i]));
  }
  EXPECT_EQ(S_OK, src->events_.fire(1, {Text("12")}));  // coerced to the declared short
  EXPECT_EQ(S_OK, src->events_.fire(2, {Text("a.dwg")}));
  EXPECT_EQ(S_OK, src->events_.fire(3, {Variant(1.5), Variant(2)}));
  // The integer 2 in the third event arrives as "5:2", that is as the declared VT_R8.
  const std::vector<std::string> expected = {"1 2:12", "2 8:a.dwg", "3 5:1.5 5:2"};
  EXPECT_EQ(expected, seen[0]);
  EXPECT_EQ(expected, seen[1]);

  // Too few arguments must be refused before any sink is called. The count of 3 checked for the
  // first sink below would expose a stray delivery.
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, src->events_.fire(3, {Variant(1.5)}));
  EXPECT_EQ(S_OK, ole::Unadvise(source.get(), kEventsIid, cookies[0]));
  // A cookie is good for one Unadvise.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, ole::Unadvise(source.get(), kEventsIid, cookies[0]));
  // Fired after the first sink has left: its list stays at 3 entries, while the second sink still
  // gets the event.
  src->events_.fire(1, {Variant(short(7))});
  EXPECT_EQ(3u, seen[0].size());
  EXPECT_EQ("1 2:7", seen[1].back());

  const IID other = {0x1, 0x2, 0x3, {4, 4, 4, 4, 4, 4, 4, 4}};
  DWORD c;
  // The source offers no connection point for this interface, so the sink cannot be attached.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, ole::Advise(source.get(), other, sinks[0].get(), &c));
}

TEST(PropertyBag, ReadsInTheRequestedType) {
  ComPtr<ole::PropertyBag> bag = ComPtr<ole::PropertyBag>::adopt(new ole::PropertyBag);
  bag->set("SRC", Variant("c:\\a.dwg"));
  bag->set("Page", Variant("3"));
  bag->set("page", Variant(short(4)));  // same name, any case
  VARIANT v;
  VariantInit(&v);
  // The type set before the call tells Read what to convert to; the short 4 comes back as a VT_I4.
  v.vt = VT_I4;
  EXPECT_EQ(S_OK, bag->Read(u"PAGE", &v, nullptr));
  EXPECT_EQ(VT_I4, v.vt);
  EXPECT_EQ(4, v.lVal);
  // The last result was an integer, so resetting without a clear loses nothing.
  VariantInit(&v);
  v.vt = VT_I4;
  // The name is found but its text is no number, so the error differs from the one for a missing
  // name.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, bag->Read(u"src", &v, nullptr));
  VariantInit(&v);
  EXPECT_EQ(E_INVALIDARG, bag->Read(u"Missing", &v, nullptr));
  // The second set of "page" replaced the value but kept the first spelling and its place in the
  // order.
  EXPECT_EQ((std::vector<std::string>{"SRC", "Page"}), bag->names());
}

}  // namespace
