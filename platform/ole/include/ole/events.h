// Connection points: objects that fire events to connected sinks.
#pragma once

#include <functional>
#include <vector>

#include "dispatch.h"

typedef struct tagCONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
} CONNECTDATA;

struct IConnectionPointContainer;

struct IEnumConnections : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cConnections) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumConnections** ppEnum) = 0;
};

struct IConnectionPoint : public IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* pIID) = 0;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) = 0;
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  STDMETHOD(Unadvise)(DWORD dwCookie) = 0;
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) = 0;
};

struct IEnumConnectionPoints : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cConnections) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) = 0;
};

struct IConnectionPointContainer : public IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) = 0;
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) = 0;
};

#define CONNECT_E_NOCONNECTION OLE_HR(0x80040200L)
#define CONNECT_E_ADVISELIMIT OLE_HR(0x80040201L)
#define CONNECT_E_CANNOTCONNECT OLE_HR(0x80040202L)
#define CONNECT_E_OVERRIDDEN OLE_HR(0x80040203L)

extern "C" {
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
extern const IID IID_IEnumConnections;
extern const IID IID_IEnumConnectionPoints;
}

OLE_INTERFACE(IConnectionPointContainer, IUnknown, IID_IConnectionPointContainer);
OLE_INTERFACE(IConnectionPoint, IUnknown, IID_IConnectionPoint);
OLE_INTERFACE(IEnumConnections, IUnknown, IID_IEnumConnections);
OLE_INTERFACE(IEnumConnectionPoints, IUnknown, IID_IEnumConnectionPoints);

namespace ole {

class ConnectionPointImpl;

// The event side of an object: one connection point per event interface.
// The owning object implements IConnectionPointContainer by forwarding to
// findConnectionPoint and enumConnectionPoints, and fires through fire().
class EventSource {
 public:
  // `container` is the owning object's container interface (not AddRef'ed);
  // `events` describes the members of the event interface `eventIid`.
  EventSource(IConnectionPointContainer* container, REFIID eventIid, const DispatchTable* events = nullptr);
  ~EventSource();
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  HRESULT findConnectionPoint(REFIID riid, IConnectionPoint** out);
  HRESULT enumConnectionPoints(IEnumConnectionPoints** out);

  // Calls event `id` on every connected sink in the order they connected.
  // Arguments in declaration order; with an event table they are coerced
  // to the declared types first. Sinks that fail do not stop the others.
  HRESULT fire(DISPID id, std::vector<Variant> args = {});
  size_t sinkCount() const;
  const IID& eventIid() const;

 private:
  ConnectionPointImpl* point_;
};

// A sink for events: answers IDispatch (and the event interface) and hands
// every event to a callback as (dispatch id, arguments in declaration order).
class EventSink : public DispatchBase<> {
 public:
  using Handler = std::function<void(DISPID, std::vector<Variant>&)>;
  EventSink(REFIID eventIid, Handler handler) : iid_(eventIid), handler_(std::move(handler)) {}

  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                    UINT*) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** ppv) override;

 private:
  IID iid_;
  Handler handler_;
};

// Connects a sink to the connection point of `eventIid` on `source`.
HRESULT Advise(IUnknown* source, REFIID eventIid, IUnknown* sink, DWORD* cookie);
HRESULT Unadvise(IUnknown* source, REFIID eventIid, DWORD cookie);

}  // namespace ole
