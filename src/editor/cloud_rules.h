#pragma once
// The rules for clouds, the sources and sinks outside a model: where they appear on their own,
// and how one becomes a state variable.
class TTovalComponent;
class TTovalModel;

// A flow (or train) always ends on a component or a cloud: each open end gets a cloud there,
// connected to it. The clouds join the step that selected the flow, so one undo takes them away
// together.
void PlaceCloudsAtOpenEnds(TTovalModel& model, TTovalComponent* flow);

// The state variable takes the cloud's place and its connections, as one undo step with the
// cloud's removal. Returns the new state variable.
TTovalComponent* CloudToStatevar(TTovalModel& model, TTovalComponent* cloud);
