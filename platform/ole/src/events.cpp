#include "ole/events.h"

#include <mutex>

extern "C" {
const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IEnumConnectionPoints = {0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IEnumConnections = {0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
}

namespace ole {
namespace {

// Enumerator over a snapshot of interface pointers it holds references to.
template <class Iface, class Item>
class SnapshotEnum final : public Object<Iface> {
 public:
  explicit SnapshotEnum(std::vector<Item> items) : items_(std::move(items)) {
    for (Item& i : items_) ref(i)->AddRef();
  }
  STDMETHOD(Next)(ULONG n, Item* out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!out) return E_POINTER;
    if (n > 1 && !fetched) return E_INVALIDARG;
    ULONG k = 0;
    for (; k < n && pos_ < items_.size(); ++k, ++pos_) {
      out[k] = items_[pos_];
      ref(out[k])->AddRef();
    }
    if (fetched) *fetched = k;
    return k == n ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG n) override {
    size_t left = items_.size() - pos_;
    pos_ += n < left ? n : left;
    return n <= left ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    pos_ = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(Iface** out) override {
    if (!out) return E_POINTER;
    auto* e = new SnapshotEnum(items_);
    e->pos_ = pos_;
    *out = e;
    return S_OK;
  }

 protected:
  ~SnapshotEnum() override {
    for (Item& i : items_) ref(i)->Release();
  }

 private:
  static IUnknown* ref(const CONNECTDATA& c) { return c.pUnk; }
  static IUnknown* ref(IConnectionPoint* p) { return p; }
  std::vector<Item> items_;
  size_t pos_ = 0;
};

}  // namespace

class ConnectionPointImpl final : public Object<IConnectionPoint> {
 public:
  ConnectionPointImpl(IConnectionPointContainer* c, REFIID iid, const DispatchTable* events)
      : container_(c), iid_(iid), events_(events) {}

  STDMETHOD(GetConnectionInterface)(IID* out) override {
    if (!out) return E_POINTER;
    *out = iid_;
    return S_OK;
  }
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** out) override {
    if (!out) return E_POINTER;
    std::lock_guard<std::mutex> lock(mu_);
    *out = container_;
    if (!container_) return E_UNEXPECTED;
    container_->AddRef();
    return S_OK;
  }
  STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    IDispatch* d = nullptr;
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&d))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))))
      return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> lock(mu_);
    if (!container_) {
      d->Release();
      return E_UNEXPECTED;
    }
    *cookie = next_++;
    sinks_.push_back({d, *cookie});
    return S_OK;
  }
  STDMETHOD(Unadvise)(DWORD cookie) override {
    IUnknown* gone = nullptr;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
        if (it->dwCookie == cookie) {
          gone = it->pUnk;
          sinks_.erase(it);
          break;
        }
    }
    if (!gone) return CONNECT_E_NOCONNECTION;
    gone->Release();
    return S_OK;
  }
  STDMETHOD(EnumConnections)(IEnumConnections** out) override {
    if (!out) return E_POINTER;
    std::lock_guard<std::mutex> lock(mu_);
    *out = new SnapshotEnum<IEnumConnections, CONNECTDATA>(sinks_);
    return S_OK;
  }

  HRESULT fire(DISPID id, std::vector<Variant>& args) {
    if (events_) {
      HRESULT hr = events_->marshal(id, args);
      if (FAILED(hr)) return hr;
    }
    std::vector<CONNECTDATA> targets;
    {
      std::lock_guard<std::mutex> lock(mu_);
      targets = sinks_;
      for (auto& t : targets) t.pUnk->AddRef();
    }
    // A sink may disconnect itself or others while handling the event; the
    // snapshot keeps every target alive until the round ends.
    for (auto& t : targets) {
      std::vector<VARIANT> rev(args.rbegin(), args.rend());
      DISPPARAMS dp{rev.data(), nullptr, UINT(rev.size()), 0};
      Variant result;
      UINT argErr = 0;
      static_cast<IDispatch*>(t.pUnk)->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result,
                                               nullptr, &argErr);
    }
    for (auto& t : targets) t.pUnk->Release();
    return S_OK;
  }

  // The owner is going away: drop every sink and the back pointer.
  void detach() {
    std::vector<CONNECTDATA> old;
    {
      std::lock_guard<std::mutex> lock(mu_);
      container_ = nullptr;
      old.swap(sinks_);
    }
    for (auto& s : old) s.pUnk->Release();
  }

  size_t count() const {
    std::lock_guard<std::mutex> lock(mu_);
    return sinks_.size();
  }
  const IID& iid() const { return iid_; }

 private:
  mutable std::mutex mu_;
  IConnectionPointContainer* container_;
  IID iid_;
  const DispatchTable* events_;
  std::vector<CONNECTDATA> sinks_;  // pUnk holds the sink's IDispatch
  DWORD next_ = 1;
};

EventSource::EventSource(IConnectionPointContainer* container, REFIID eventIid, const DispatchTable* events)
    : point_(new ConnectionPointImpl(container, eventIid, events)) {}

EventSource::~EventSource() {
  point_->detach();
  point_->Release();
}

HRESULT EventSource::findConnectionPoint(REFIID riid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != point_->iid()) return CONNECT_E_NOCONNECTION;
  point_->AddRef();
  *out = point_;
  return S_OK;
}

HRESULT EventSource::enumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = new SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>({point_});
  return S_OK;
}

HRESULT EventSource::fire(DISPID id, std::vector<Variant> args) { return point_->fire(id, args); }
size_t EventSource::sinkCount() const { return point_->count(); }
const IID& EventSource::eventIid() const { return point_->iid(); }

STDMETHODIMP EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT*) {
  std::vector<Variant> args;
  if (params)
    for (UINT i = params->cArgs; i-- > 0;) args.emplace_back(params->rgvarg[i]);
  if (result) VariantInit(result);
  try {
    if (handler_) handler_(id, args);
  } catch (...) {
    return E_UNEXPECTED;
  }
  return S_OK;
}

HRESULT EventSink::QueryOther(REFIID riid, void** ppv) {
  if (riid != iid_) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

namespace {
HRESULT FindPoint(IUnknown* source, REFIID eventIid, ComPtr<IConnectionPoint>* cp) {
  if (!source) return E_POINTER;
  ComPtr<IConnectionPointContainer> cpc;
  HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, cpc.put_void());
  if (FAILED(hr)) return hr;
  return cpc->FindConnectionPoint(eventIid, cp->put());
}
}  // namespace

HRESULT Advise(IUnknown* source, REFIID eventIid, IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  ComPtr<IConnectionPoint> cp;
  HRESULT hr = FindPoint(source, eventIid, &cp);
  return FAILED(hr) ? hr : cp->Advise(sink, cookie);
}

HRESULT Unadvise(IUnknown* source, REFIID eventIid, DWORD cookie) {
  ComPtr<IConnectionPoint> cp;
  HRESULT hr = FindPoint(source, eventIid, &cp);
  return FAILED(hr) ? hr : cp->Unadvise(cookie);
}

}  // namespace ole
