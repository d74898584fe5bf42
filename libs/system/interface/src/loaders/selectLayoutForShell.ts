import type { LayoutDefinition, LayoutShellResponse, SublayoutDefinition } from '../documents/layout';
import { isRecord } from './fetchDocument';

function isNonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

/** One shell kind's branch of a sublayout definition, with the members that apply to it. */
export function selectLayoutForShell(definition: SublayoutDefinition, shell: string): LayoutShellResponse {
  const shells: Record<string, unknown> = definition.shells;
  const branch = Object.hasOwn(shells, shell) ? shells[shell] : undefined;
  if (!isRecord(branch) || !isRecord(branch.portrait) || !isRecord(branch.landscape)) {
    throw new Error(`Branch "${shell}" ausente ou invalido na definicao do sublayout.`);
  }
  const layout = branch as unknown as LayoutDefinition;

  const screensByShell: Record<string, unknown> = definition.screens ?? {};
  const screens = Object.hasOwn(screensByShell, shell) ? screensByShell[shell] : undefined;

  const response: LayoutShellResponse = {
    mfeIds: definition.mfeIds,
    layout,
    screens: Array.isArray(screens) ? (screens as LayoutShellResponse['screens']) : [],
  };
  if (definition.access) response.access = definition.access;
  if (isNonEmptyText(definition.tenant)) response.tenant = definition.tenant;
  if (isNonEmptyText(definition.channel)) response.channel = definition.channel;
  if (Array.isArray(definition.hostnames) && definition.hostnames.length > 0) response.hostnames = definition.hostnames;
  if (definition.featureInputs) response.featureInputs = definition.featureInputs;
  if (layout.capabilities) response.capabilities = layout.capabilities;
  return response;
}
