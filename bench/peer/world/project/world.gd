extends Spatial

# Builds the world of --world=FILE (boxes, crates, the character, the agent on the navigation
# mesh of --navmesh=FILE), plays its frames at one physics step each (run with --fixed-fps 60)
# and prints the time they took and where things ended up, as JSON. Without --world it plays
# the frames of an empty world.
var frames = 600
var frame = 0
var start = 0
var steps = 0
var crates = []
var character = null
var agent = null
var nav = null
var path = PoolVector3Array()
var path_i = 0
var towards_end = true
var fall = 0.0
var w = null

func _read_json(file_path):
	var f = File.new()
	f.open(file_path, File.READ)
	var parsed = JSON.parse(f.get_as_text())
	f.close()
	return parsed.result

func _vec(a):
	return Vector3(a[0], a[1], a[2])

func _box(size):
	var s = BoxShape.new()
	s.extents = _vec(size) * 0.5
	var c = CollisionShape.new()
	c.shape = s
	return c

func _ready():
	# Only the frame's work is measured, not drawing it on the software renderer.
	VisualServer.render_loop_enabled = false
	var world_file = ""
	var nav_file = ""
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--world="):
			world_file = arg.substr(8)
		elif arg.begins_with("--navmesh="):
			nav_file = arg.substr(10)
		elif arg.begins_with("--frames="):
			frames = int(arg.substr(9))
	if world_file == "":
		return
	w = _read_json(world_file)
	frames = int(w["frames"])
	for b in w["boxes"]:
		var body = StaticBody.new()
		body.transform = Transform(Basis(Vector3.UP, deg2rad(b["yaw"])), _vec(b["at"]))
		body.add_child(_box(b["size"]))
		add_child(body)
	for c in w["crates"]:
		var rb = RigidBody.new()
		rb.translation = _vec(c)
		rb.gravity_scale = 0.0
		rb.can_sleep = false
		rb.add_child(_box([1, 1, 1]))
		add_child(rb)
		crates.append(rb)
	var ch = w["character"]
	character = KinematicBody.new()
	character.translation = _vec(ch["center"]) + Vector3(ch["radius"], ch["capsule_height"] / 2.0, 0)
	var cap = CapsuleShape.new()
	cap.radius = ch["capsule_radius"]
	cap.height = ch["capsule_height"] - 2.0 * ch["capsule_radius"]
	var cs = CollisionShape.new()
	cs.shape = cap
	cs.rotation_degrees = Vector3(90, 0, 0)  # Godot's capsule lies along z
	character.add_child(cs)
	add_child(character)

	var m = _read_json(nav_file)
	var mesh = NavigationMesh.new()
	var verts = PoolVector3Array()
	for v in m["vertices"]:
		verts.append(_vec(v))
	mesh.set_vertices(verts)
	for p in m["polygons"]:
		mesh.add_polygon(PoolIntArray(p))
	nav = Navigation.new()
	var inst = NavigationMeshInstance.new()
	inst.navmesh = mesh
	nav.add_child(inst)
	add_child(nav)
	agent = Spatial.new()
	agent.translation = _vec(w["agent"]["from"])
	add_child(agent)

func _physics_process(delta):
	if w == null:
		return
	var t = steps * delta
	steps += 1
	var turn = w["crate_turn"] * t
	var v = Vector3(cos(turn), 0, sin(turn)) * w["crate_speed"]
	for c in crates:
		c.linear_velocity = v
	var ch = w["character"]
	var a = ch["speed"] / ch["radius"] * t
	var walk = Vector3(-sin(a), 0, cos(a)) * ch["speed"]
	fall -= ch["gravity"] * delta
	var moved = character.move_and_slide(walk + Vector3(0, fall, 0), Vector3.UP)
	if character.is_on_floor():
		fall = 0.0

func _agent(delta):
	if path_i >= path.size():
		towards_end = not towards_end
		var goal = _vec(w["agent"]["from"] if towards_end else w["agent"]["to"])
		path = nav.get_simple_path(agent.translation, goal)
		path_i = 1
	var left = w["agent"]["speed"] * delta
	while left > 0.000001 and path_i < path.size():
		var to = path[path_i]
		var d = agent.translation.distance_to(to)
		if d <= left:
			agent.translation = to
			left -= d
			path_i += 1
		else:
			agent.translation += (to - agent.translation) / d * left
			left = 0

func _process(delta):
	if w != null:
		_agent(delta)
	frame += 1
	if frame == 1:
		start = OS.get_ticks_usec()
	elif frame == frames + 1:
		var elapsed = OS.get_ticks_usec() - start
		var out = {"frames": frames, "steps": steps, "usec": elapsed}
		if w != null:
			out["character"] = [character.translation.x, character.translation.y, character.translation.z]
			out["agent"] = [agent.translation.x, agent.translation.y, agent.translation.z]
			var cs = []
			for c in crates:
				cs.append([c.translation.x, c.translation.y, c.translation.z])
			out["crates"] = cs
		print(JSON.print(out))
		get_tree().quit()
